#pragma once

#include <QByteArray>
#include <QList>
#include <QPair>
#include <QString>

#include <optional>

// A multipart/form-data body split into its parts, as a web server reads an
// upload: the boundary from the Content-Type (quoted or not), the parts'
// header lines and their bytes exactly as sent. A part's bytes end only at a
// real delimiter line, so a file that holds the boundary text elsewhere
// comes back whole.
struct multipartBody
{
    struct part
    {
        QList<QPair<QByteArray, QByteArray>> headers;
        QByteArray body;

        // Value of the first header of that name (case-insensitive); null when absent.
        QByteArray header(const QByteArray& name) const;
        // A parameter of the Content-Disposition header ("name", "filename",
        // also one written after a blank instead of a semicolon); nothing when absent.
        std::optional<QString> disposition(const QByteArray& parameter) const;
    };

    QByteArray boundary;
    QList<part> parts;

    // The parts of body; nothing and an error text when contentType names no
    // multipart/form-data boundary or the body is not made of such parts.
    static std::optional<multipartBody> parse(const QByteArray& contentType, const QByteArray& body, QString* error);
};
