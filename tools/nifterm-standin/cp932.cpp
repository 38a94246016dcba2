/*
 * Converts between QString and code page 932 with iconv, through Converter, which opens a
 * descriptor, closes it on destruction and converts through a 256-byte buffer until the input is
 * done or a byte cannot be converted. ToCp932 rejects text it cannot convert completely; FromCp932
 * goes on past bad bytes.
 */
#include "cp932.h"

#include <QByteArray>
#include <cerrno>
#include <iconv.h>

namespace standin {

namespace {

class Converter
{
public:
    Converter(const char* to, const char* from) : cd_(iconv_open(to, from)) {}
    ~Converter()
    {
        if (ok())
            iconv_close(cd_);
    }
    Converter(const Converter&) = delete;
    Converter& operator=(const Converter&) = delete;

    // iconv_open reports failure as (iconv_t)-1.
    bool ok() const { return cd_ != reinterpret_cast<iconv_t>(-1); }

    // Converts as much as it can; returns the number of input bytes left
    // at the first byte it cannot convert.
    std::size_t Convert(std::string_view in, std::string& out)
    {
        char* src = const_cast<char*>(in.data());
        std::size_t left = in.size();
        char buffer[256];
        while (left > 0) {
            char* dst = buffer;
            std::size_t room = sizeof buffer;
            const std::size_t r = iconv(cd_, &src, &left, &dst, &room);
            out.append(buffer, static_cast<std::size_t>(dst - buffer));
            // E2BIG only means the buffer is full, so the loop keeps its output and goes on; any
            // other failure stops with left at the offending byte, after keeping what was
            // converted.
            if (r == static_cast<std::size_t>(-1) && errno != E2BIG)
                break;
        }
        return left;
    }

private:
    iconv_t cd_;
};

} // namespace

std::optional<std::string> ToCp932(const QString& text)
{
    Converter converter("CP932", "UTF-8");
    if (!converter.ok())
        return std::nullopt;
    const QByteArray utf8 = text.toUtf8();
    std::string out;
    if (converter.Convert(std::string_view(utf8.constData(), static_cast<std::size_t>(utf8.size())),
                          out) != 0)
        return std::nullopt;
    return out;
}

QString FromCp932(std::string_view bytes)
{
    Converter converter("UTF-8", "CP932");
    if (!converter.ok())
        return QString::fromLatin1(bytes.data(), static_cast<qsizetype>(bytes.size()));
    QString text;
    while (!bytes.empty()) {
        std::string out;
        const std::size_t left = converter.Convert(bytes, out);
        text += QString::fromUtf8(out.data(), static_cast<qsizetype>(out.size()));
        if (left == 0)
            break;
        text += QChar(0xFFFD);
        // Drops the converted bytes and the one bad byte: from 10 bytes with 4 left, 6 were
        // consumed and 7 are removed.
        bytes.remove_prefix(bytes.size() - left + 1);
    }
    return text;
}

} // namespace standin
