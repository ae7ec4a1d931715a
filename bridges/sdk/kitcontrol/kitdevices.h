#pragma once

#include <QJsonArray>
#include <QJsonObject>
#include <QString>
#include <QStringList>

#include <mutex>
#include <optional>
#include <vector>

namespace zuv {

// What a stand-in kit keeps of its devices: one entry per attached device
// with the flags the bridge set through the kit (ringer, hook, mute, online
// and whatever else a kit keeps), and the kit calls the bridge made, in
// order, as text ("SetRinger(1,true)"). Safe to use from any thread.
class kitDevices
{
public:
    // False when a device with that id is attached already.
    bool attach(int id, const QString& name);
    // False when no device has that id.
    bool detach(int id);
    bool contains(int id) const;
    std::optional<int> first() const;
    QString name(int id) const;

    // False (and nothing kept) when no device has that id.
    bool set(int id, const QString& flag, const QJsonValue& value);
    QJsonValue value(int id, const QString& flag) const;

    // {"id":..,"name":..,"ringer":..,"hook":..,"mute":..,"online":..,...} per device.
    QJsonArray state() const;

    // Keeps one kit call: its name and arguments (bool as true/false,
    // numbers in decimal, text as it is) as "Name(a,b)".
    template<typename... Args>
    void record(const QString& function, const Args&... args)
    {
        QStringList texts;
        (texts.append(argumentText(args)), ...);
        recordText(function + QLatin1Char('(') + texts.join(QLatin1Char(',')) + QLatin1Char(')'));
    }
    void recordText(const QString& call);
    // The calls kept so far; clear: forget them once read.
    QStringList calls(bool clear);

    static QString argumentText(bool value) { return value ? QStringLiteral("true") : QStringLiteral("false"); }
    static QString argumentText(const QString& value) { return value; }
    static QString argumentText(const char* value) { return QString::fromUtf8(value); }
    template<typename Number>
    static QString argumentText(Number value) { return QString::number(value); }

private:
    struct device
    {
        int id;
        QJsonObject flags;
    };
    std::vector<device>::iterator find(int id);
    std::vector<device>::const_iterator find(int id) const;

    mutable std::mutex m_mutex;
    std::vector<device> m_devices;
    QStringList m_calls;
};

} // namespace zuv
