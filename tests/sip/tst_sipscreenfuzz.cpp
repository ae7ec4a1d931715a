// The SIP screen and the stream framer against the hostile corpus of
// tests/fixtures/sip-corpus and its mutations (leading bytes, folded lines,
// Content-Length changes, long display names in every address header, many
// and huge headers, truncation, byte flips, reads split anywhere), from a
// fixed seed: nothing crashes, and every message let through is one the
// screen passes unchanged, with no display name, header or size over the
// screen's bounds; a message the screen passes frames off a stream as itself.
#include "sip/engine/siprequestgate.h"
#include "sip/engine/sipstreamframer.h"
#include "tests/support/fixturefile.h"

#include <QDir>
#include <QRandomGenerator>
#include <QTest>

using zuv::engine::sipRequestGate;
using zuv::engine::sipStreamFramer;

namespace {

// All random choices come from one generator started with this, so a failing "case N" can be run
// again. Adding, dropping or reordering a draw anywhere changes all cases after it.
constexpr quint32 seed = 62;
// The first cases are the corpus files as they are; the others are mutations that go through the
// files in turn.
constexpr int cases = 6000;

// Serves both to make long names and to check them, so an address header that is not listed here
// gets no long name and has its names unchecked.
const QList<QByteArray> addressHeaders{"From", "f", "To", "t", "Contact", "m", "Reply-To", "Referred-By", "b",
                                       "P-Asserted-Identity", "P-Preferred-Identity", "Remote-Party-ID",
                                       "Diversion", "Refer-To", "r"};

// A complete message that passes. It goes before and after each case on the stream, and at times
// behind a message as a second one in the same datagram.
const QByteArray options = "OPTIONS sip:alice@127.0.0.1 SIP/2.0\r\nVia: SIP/2.0/TCP 127.0.0.1:5060;branch=z9hG4bK-o\r\n"
                           "From: <sip:p@h>;tag=1\r\nTo: <sip:alice@h>\r\nCall-ID: o@h\r\nCSeq: 1 OPTIONS\r\n"
                           "Content-Length: 0\r\n\r\n";

// Empty bytes do not count, so an empty message that was let through goes on to fault() and is
// reported there.
bool isKeepAlive(const QByteArray& bytes)
{
    return !bytes.isEmpty() && std::all_of(bytes.begin(), bytes.end(), [](char c) { return c == '\r' || c == '\n'; });
}

// The message's header lines, folded ones joined as the longest reading
// takes them (white space kept), the start line first.
QList<QByteArray> headerLines(const QByteArray& message)
{
    // The blank line must be there, which callers check first. Splitting at the line feed alone
    // also finds lines that end without CR. For example "Via:\r\n SIP/2.0/UDP h" becomes "Via:
    // SIP/2.0/UDP h".
    QList<QByteArray> lines;
    for (const QByteArray& line : message.left(message.indexOf("\r\n\r\n")).split('\n')) {
        const QByteArray text = line.chopped(line.endsWith('\r') ? 1 : 0);
        if (!lines.isEmpty() && (text.startsWith(' ') || text.startsWith('\t')))
            lines.last() += text;
        else
            lines.append(text);
    }
    return lines;
}

// White space before the colon is dropped and the case ignored, so "Via : x" gives "via".
QByteArray nameOf(const QByteArray& line)
{
    return line.left(line.indexOf(':')).trimmed().toLower();
}

// The name has to be in lower case already, as nameOf() returns it.
bool isAddress(const QByteArray& name)
{
    return std::any_of(addressHeaders.begin(), addressHeaders.end(),
                       [&name](const QByteArray& header) { return header.toLower() == name; });
}

// The longest display name of an address header's value: the text before
// an address's '<', without the quotes of a quoted string.
qsizetype longestDisplayName(const QByteArray& value)
{
    // Goes through the value once and keeps track of whether it is in a quoted string or in
    // brackets, because commas and brackets there separate nothing. For example "ab" <sip:a@h>,
    // cde <sip:b@h> has names of 2 and 3 bytes and gives 3. An address without brackets has no
    // display name and adds nothing.
    qsizetype longest = 0;
    qsizetype begin = 0;
    bool quoted = false;
    bool bracketed = false;
    bool named = false;
    for (qsizetype i = 0; i < value.size(); ++i) {
        const char c = value[i];
        if (quoted) {
            // Skips the byte after a backslash, so an escaped quote does not end the string.
            // Escapes count with both of their bytes.
            i += c == '\\';
            quoted = c != '"';
        } else if (bracketed) {
            bracketed = c != '>';
        } else if (c == '"') {
            quoted = true;
        } else if (c == '<') {
            bracketed = true;
            // Only the first bracket of an address ends its name; one that comes later, before the
            // next comma, belongs to the parameters.
            if (!named) {
                QByteArray name = value.mid(begin, i - begin).trimmed();
                // The size is checked so that a name of one single quote is not taken for a pair.
                if (name.size() >= 2 && name.startsWith('"') && name.endsWith('"'))
                    name = name.mid(1, name.size() - 2);
                longest = qMax(longest, name.size());
            }
            named = true;
        } else if (c == ',') {
            begin = i + 1;
            named = false;
        }
    }
    return longest;
}

// What is wrong with a message the screen let through; empty when nothing.
QByteArray fault(const QByteArray& message)
{
    if (isKeepAlive(message))
        return {};
    // Messages framed off a stream are held to the size of a datagram too, since they go through
    // the same screen.
    if (message.size() > sipRequestGate::maxDatagramSize)
        return "larger than a datagram may be";
    const qsizetype end = message.indexOf("\r\n\r\n");
    if (end < 0 || message.startsWith('\r') || message.startsWith('\n') || message.startsWith(' '))
        return "not one message";
    const QList<QByteArray> lines = headerLines(message);
    if (lines.first().size() > sipRequestGate::maxLineLength)
        return "start line too long";
    // Together with the address headers, these are the ones whose values are bounded in length.
    // Other headers may be longer, as long as the whole message fits.
    static const QList<QByteArray> parsed{"via", "v", "route", "record-route", "call-id", "i", "cseq"};
    QList<QByteArray> lengths;
    for (const QByteArray& line : lines.mid(1)) {
        const QByteArray name = nameOf(line);
        const QByteArray value = line.mid(line.indexOf(':') + 1).trimmed();
        if ((parsed.contains(name) || isAddress(name)) && value.size() > sipRequestGate::maxLineLength)
            return "value too long: " + name;
        if (isAddress(name) && longestDisplayName(value) > sipRequestGate::maxDisplayName)
            return "display name too long: " + name;
        if (name == "content-length" || name == "l")
            lengths.append(value);
    }
    // Counts the lines as sent, each folded part by itself. The line end of the last header falls
    // outside the part that is counted, which makes up for that of the start line: a start line
    // and three headers give 3.
    if (message.left(end).count('\n') > sipRequestGate::maxHeaderLines)
        return "too many header lines";
    const qsizetype body = message.size() - end - 4;
    // Without the header there must be no body. With it there must be just one, in plain digits:
    // for a body of 5 bytes, "+5" or "05" is reported although the number is the same.
    if (lengths.isEmpty() ? body != 0 : lengths.size() != 1 || lengths.first() != QByteArray::number(body))
        return "Content-Length unlike the body";
    return {};
}

// Checks a verdict of the screen; empty when it holds.
QByteArray checked(const sipRequestGate::verdict& verdict, bool fromServer)
{
    // A refusal must not hand out any bytes, or a caller that reads only the message would pass
    // them on.
    if (!verdict.pass)
        return verdict.message.isEmpty() ? QByteArray() : "a refusal with a message";
    if (const QByteArray why = fault(verdict.message); !why.isEmpty())
        return why;
    // What the library reads passes again as it is.
    sipRequestGate again;
    // A new gate with a free slot keeps the calls of the first one out of this. A difference would
    // mean that the first screening left something to cut or refuse.
    const sipRequestGate::verdict second = again.screen(verdict.message, true, fromServer);
    return second.pass && second.message == verdict.message ? QByteArray() : "changed or refused when screened again";
}

class mutator
{
public:
    explicit mutator(quint32 start)
        : m_random(start)
    {
    }

    // Gives 0 up to bound - 1, and 0 for a bound of 0 or less, so that a position in an empty
    // message can be drawn without a check.
    int below(int bound) { return int(m_random.bounded(quint32(qMax(1, bound)))); }

    QByteArray mutate(QByteArray m)
    {
        // One to three mutations are applied on top of each other, so a later one may hit what an
        // earlier one put in.
        for (int round = below(3) + 1; round > 0; --round) {
            switch (below(11)) {
            case 0: m.prepend(leadingBytes()); break;
            case 1: m = folded(m); break;
            case 2: m = withLength(m); break;
            case 3: m = withLongName(m); break;
            case 4: m.truncate(below(int(m.size()) + 1)); break;
            case 5: m = flipped(m); break;
            case 6: m = withHeaders(m); break;
            case 7: m += below(2) ? options : QByteArray(">\r\n\r\n"); break;
            case 8: m = lineEndBroken(m); break;
            case 9: m.insert(below(int(m.size()) + 1), piece()); break;
            default: m = lengthFixed(m); break;
            }
        }
        // Most hostile messages keep a Content-Length that matches.
        return below(2) ? lengthFixed(m) : m;
    }

    // Reads of a stream: cuts at random places, one byte apart at times.
    QList<QByteArrayView> reads(QByteArrayView stream)
    {
        QList<QByteArrayView> parts;
        while (!stream.isEmpty()) {
            // One read in four is a single byte; the others take from 1 byte to all that is left.
            // No read is empty, so the loop ends. The views point into the caller's bytes, which
            // must outlive them.
            const qsizetype size = below(4) == 0 ? 1 : qMin<qsizetype>(stream.size(), below(int(stream.size())) + 1);
            parts.append(stream.first(size));
            stream = stream.sliced(size);
        }
        return parts;
    }

private:
    QByteArray piece()
    {
        // Bytes that mean something to a parser, and broken UTF-8. The NUL is built with a count
        // because a literal would give an empty array, and flipped() takes the first byte of a
        // piece.
        static const QList<QByteArray> pieces{"\r\n", "\r\n\r\n", " ", "\t", "\"", "\\", "<", ">", ",", ":", ";",
                                              QByteArray(1, '\0'), "\xff", "\xc3", "\r\n ", "SIP/2.0 200 OK\r\n"};
        return pieces[below(int(pieces.size()))];
    }

    QByteArray leadingBytes()
    {
        static const QList<QByteArray> leads{"\r\n", "\r\n\r\n", " ", "\t", "junk\r\n", "\n", "\r", "\x16\x03\x01"};
        return leads[below(int(leads.size()))].repeated(below(3) + 1);
    }

    QByteArray lineEndBroken(QByteArray m)
    {
        // The search starts at a random place, so any line end can be hit, in the body as well;
        // when none follows, the message stays as it is.
        const qsizetype at = m.indexOf("\r\n", below(int(m.size())));
        return at < 0 ? m : m.replace(at, 2, below(2) ? "\n" : "\r");
    }

    QByteArray folded(QByteArray m)
    {
        // The colon may be one in the start line, a header or the body. The fold goes in up to 7
        // bytes after it, so at times in the middle of a word.
        const qsizetype colon = m.indexOf(':', below(int(m.size())));
        if (colon >= 0)
            m.insert(colon + 1 + below(8), below(2) ? "\r\n " : "\r\n\t");
        return m;
    }

    QByteArray withLength(QByteArray m)
    {
        static const QList<QByteArray> lengths{"0", "-1", "abc", "", "99999999999", "1 2", "+5", "0x10"};
        const qsizetype at = m.indexOf("Content-Length:");
        const QByteArray length = below(2) ? lengths[below(int(lengths.size()))] : QByteArray::number(below(600));
        // Adds a header right after the start line if there is none, and one time in four even if
        // there is, which gives two lengths that may differ.
        if (at < 0 || below(4) == 0)
            return m.insert(m.indexOf("\r\n") + 2, (below(2) ? "l: " : "Content-Length: ") + length + "\r\n");
        const qsizetype end = m.indexOf("\r\n", at);
        // 15 is the length of "Content-Length:", so the name stays and only the value is replaced.
        return end < 0 ? m : m.replace(at + 15, end - at - 15, ' ' + length);
    }

    // Content-Length set to the body's, so that more mutations get past it.
    QByteArray lengthFixed(QByteArray m)
    {
        const qsizetype at = m.indexOf("Content-Length:");
        const qsizetype end = m.indexOf("\r\n\r\n");
        const qsizetype line = m.indexOf("\r\n", at);
        // Leaves a message alone that has no such header or no blank line. For the last header,
        // line equals end, since its line end is the first half of the blank line.
        if (at < 0 || end < 0 || line > end)
            return m;
        // The body's size is taken before the replacement. It stays right even if the new number
        // has more digits, as only the header section grows.
        return m.replace(at + 15, line - at - 15, ' ' + QByteArray::number(m.size() - end - 4));
    }

    QByteArray displayName()
    {
        static const QList<QByteArray> units{"n", "\xc3\xa9", "\\\"", " ", "\xe2\x82\xac", ",", "<", "\\\\"};
        const QByteArray unit = units[below(int(units.size()))];
        // One name in three is made close to the bound, where a cut off by one would show. With a
        // unit of one byte and the x in front, its length runs from one below the bound to six
        // above.
        const int bytes = below(3) == 0 ? sipRequestGate::maxDisplayName - 2 + below(5) : below(2400);
        // Up to three x in front shift the units of two and three bytes, so that the bound falls
        // at different places within a character or an escape.
        QByteArray name = QByteArray("x").repeated(below(4)) + unit.repeated(bytes / unit.size() + 1);
        // One name in four goes without quotes. Its quotes and brackets are then replaced, as they
        // would start a string or an address, but commas stay and split it.
        return below(4) ? '"' + name + '"' : name.replace('"', 'q').replace('<', 'l');
    }

    QByteArray withLongName(QByteArray m)
    {
        const QByteArray header = addressHeaders[below(int(addressHeaders.size()))];
        QByteArray line = header + ": " + displayName() + " <sip:x@127.0.0.1>";
        if (below(3) == 0)
            line += ", " + displayName() + " <sip:y@127.0.0.1>;q=0.1";
        // The fold goes anywhere after the header's colon and space, so it can part a name, an
        // escape or the address.
        if (below(4) == 0)
            line.insert(header.size() + 2 + below(int(line.size() - header.size() - 2)), "\r\n ");
        const qsizetype at = m.indexOf("\r\n");
        return at < 0 ? m : m.insert(at + 2, line + "\r\n");
    }

    QByteArray flipped(QByteArray m)
    {
        // Half of the changed bytes come from the pieces, since a byte drawn from all 256 seldom
        // is one that a parser looks at.
        for (int flips = below(4) + 1; flips > 0 && !m.isEmpty(); --flips)
            m[below(int(m.size()))] = below(2) ? piece().front() : char(below(256));
        return m;
    }

    QByteArray withHeaders(QByteArray m)
    {
        const qsizetype at = m.indexOf("\r\n");
        if (at < 0)
            return m;
        QByteArray headers;
        if (below(3) == 0) {
            // 70,000 bytes are over 64 KiB; the smaller ones fall on both sides of the 16 KiB that
            // a datagram may have.
            headers = "X-Big: " + QByteArray(below(2) ? 70000 : below(20000), 'x') + "\r\n";
        } else {
            // Half of the time the number is from five below the bound to four above it. The
            // message's own headers count as well, so the total comes close to the bound from both
            // sides.
            const int count = below(2) ? sipRequestGate::maxHeaderLines - 5 + below(10) : below(6000);
            for (int i = 0; i < count; ++i)
                headers += "X" + QByteArray::number(i) + ":x\r\n";
        }
        return m.insert(at + 2, headers);
    }

    QRandomGenerator m_random;
};

} // namespace

// The corpus is loaded once before the test. One loop then takes every case through the screen as
// a datagram from either sender, and through the framer as part of a stream, and holds what comes
// out against fault().
class tst_sipscreenfuzz : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase()
    {
        const QDir corpus(qEnvironmentVariable("ZUV_TEST_SOURCE_DIR") + "/tests/fixtures/sip-corpus");
        // Sorted by name, so that a case number means the same file on every machine.
        for (const QString& file : corpus.entryList({QStringLiteral("*.sip")}, QDir::Files, QDir::Name))
            m_corpus.append(fixtureFile(QStringLiteral("sip-corpus/") + file));
        // Stops the run when the variable is not set or the folder is not found. Without files the
        // loop below would divide by zero in picking one.
        QVERIFY(m_corpus.size() >= 20);
    }

    // The corpus as it is and mutated, screened as datagrams and framed off streams.
    void survivesMutations()
    {
        mutator random(seed);
        for (int i = 0; i < cases; ++i) {
            const QByteArray& base = m_corpus[i % m_corpus.size()];
            const QByteArray message = i < m_corpus.size() ? base : random.mutate(base);
            // Escaped, because the message can hold NUL and other bytes that would cut or garble
            // the report of a failure.
            const QByteArray what = "case " + QByteArray::number(i) + ": " + message.left(120).toPercentEncoding();
            sipRequestGate gate;
            bool passed = false;
            for (const bool fromServer : {true, false}) {
                // In a buffer of its own, overwritten as a socket's would be.
                QByteArray datagram(message.constData(), message.size());
                // Whether a slot is free is drawn too, so the checks have to hold for calls that
                // are turned away as well.
                const sipRequestGate::verdict verdict = gate.screen(datagram, random.below(2) == 1, fromServer);
                datagram.fill('#');
                const QByteArray why = checked(verdict, fromServer);
                QVERIFY2(why.isEmpty(), (why + " in " + what).constData());
                // Read after the buffer was overwritten, so both fields must be copies. The
                // Call-ID is looked for with the line ends taken out, as it may have been folded;
                // an empty one is found in any message.
                QVERIFY2(QByteArray(message).replace("\r\n", "").contains(verdict.endCall)
                             && message.toUpper().contains(verdict.method),
                         what.constData());
                // One sender is enough, since the framer does not know who sent. The check at the
                // end also asks for an exact Content-Length, because a message without a body may
                // pass as a datagram without it but breaks a stream.
                passed = passed || verdict.pass;
            }
            // On a stream, after a message that frames well.
            const QByteArray stream = options + message + options;
            sipStreamFramer framer;
            QByteArray framed;
            for (const QByteArrayView read : random.reads(stream)) {
                framer.append(read.data(), read.size());
                while (const std::optional<QByteArray> next = framer.next()) {
                    framed += *next;
                    const QByteArray why = checked(gate.screen(*next, true, true), true);
                    QVERIFY2(why.isEmpty(), (why + " framed off " + what).constData());
                }
            }
            // What was framed must be the beginning of the stream, byte for byte, so the framer
            // may stop early but not skip or change anything. The OPTIONS in front must come out
            // whatever follows it.
            QVERIFY2(stream.startsWith(framed) && framed.startsWith(options), what.constData());
            // What the screen passes whole frames as itself.
            if (passed && message.contains("\r\n\r\n") && !message.startsWith('\r') && !message.startsWith('\n')
                && headerLines(message).contains("Content-Length: " + QByteArray::number(message.size() - message.indexOf("\r\n\r\n") - 4)))
                QVERIFY2(framed == stream && !framer.broken(), what.constData());
        }
    }

private:
    // Filled by initTestCase() and only read after that.
    QList<QByteArray> m_corpus;
};

QTEST_GUILESS_MAIN(tst_sipscreenfuzz)
#include "tst_sipscreenfuzz.moc"
