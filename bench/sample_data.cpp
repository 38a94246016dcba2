#include "bench/sample_data.h"

#include "core/text/codec.h"
#include "core/text/sjis.h"

#include <array>
#include <cstdint>
#include <string_view>

namespace rabesko::bench {

namespace {

constexpr std::string_view kCrLf = "\r\n";

// A small fixed generator, so that every run and every machine sees the same
// text.
class Words
{
public:
    std::uint32_t Next()
    {
        state_ = state_ * 1664525u + 1013904223u;
        return state_ >> 8;
    }
    template <std::size_t N> const char* Pick(const std::array<const char*, N>& words)
    {
        return words[Next() % N];
    }

private:
    std::uint32_t state_ = 20240401u;
};

constexpr std::array<const char*, 24> kJapanese = {
    "今日は",   "会議室で",   "お知らせ",   "ありがとうございました",
    "よろしく", "予定",       "について",   "ご連絡",
    "明日の",   "打ち合わせ", "資料を",     "送ります。",
    "確認して", "ください。", "東京",       "大阪",
    "名古屋",   "の天気は",   "晴れ",       "でした。",
    "ｶﾀｶﾅ",     "メッセージ", "全角　空白", "半角ｶﾅ"};
constexpr std::array<const char*, 12> kAscii = {"NifTerm", "log",  "upload", "2024",
                                                "OK",      "test", "mail",   "board",
                                                "file",    "ID",   "12:30",  "(^^)"};

// One body line of at most `width` bytes, words joined without breaking a
// character.
std::string Line(Words& words, std::size_t width)
{
    std::string line;
    for (;;) {
        const std::uint32_t pick = words.Next() % 4;
        std::string word =
            pick == 0 ? std::string(words.Pick(kAscii)) + " " : Sjis(words.Pick(kJapanese));
        if (line.size() + word.size() > width)
            break;
        line += word;
    }
    // A line ends in text, as people write it.
    while (!line.empty() && line.back() == ' ')
        line.pop_back();
    return line;
}

} // namespace

std::string SampleMessageFile()
{
    std::string file = Sjis("SUB:ベンチマーク用の長いメッセージ") + std::string(kCrLf) + "RE:123" +
                       std::string(kCrLf);
    Words words;
    while (file.size() < kMessageBytes) {
        const std::uint32_t kind = words.Next() % 10;
        std::string line = kind == 0 ? std::string() : Line(words, 20 + words.Next() % 53);
        if (file.size() + line.size() + 2 > kMessageBytes) {
            // The last line fills the file to its size exactly, in ASCII so
            // that no character is cut.
            line.assign(kMessageBytes - file.size() - 2, 'x');
        }
        file += line;
        file += kCrLf;
    }
    return file;
}

std::string SampleMessageBody()
{
    const std::string file = SampleMessageFile();
    std::size_t start = 0;
    for (int header = 0; header < 2; ++header)
        start = file.find(kCrLf, start) + 2;
    return file.substr(start);
}

std::string SampleClipboardUtf8()
{
    Words words;
    std::string text;
    for (std::size_t i = 0; i < kClipboardLines; ++i) {
        const std::string line = Line(words, 20 + words.Next() % 40);
        const std::u16string wide = DecodeSjis(line);
        for (const char16_t c : wide) {
            // BMP only: the sample holds no surrogates.
            if (c < 0x80) {
                text += static_cast<char>(c);
            } else if (c < 0x800) {
                text += static_cast<char>(0xC0 | (c >> 6));
                text += static_cast<char>(0x80 | (c & 0x3F));
            } else {
                text += static_cast<char>(0xE0 | (c >> 12));
                text += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
                text += static_cast<char>(0x80 | (c & 0x3F));
            }
        }
        text += '\n';
    }
    return text;
}

std::string SampleReservationList()
{
    constexpr std::size_t kRecord = 256;
    std::string list;
    list.reserve(kReservationListBytes);
    Words words;
    for (unsigned n = 0; list.size() + kRecord <= kReservationListBytes; ++n) {
        std::string record;
        // A record header of binary counters and dates.
        for (int i = 0; i < 16; ++i)
            record += static_cast<char>(words.Next() & 0xFF);
        record += "/home/user/nifterm/UPLOAD/";
        record += std::to_string(24010100 + n);
        record += n % 3 == 0 ? ".STX" : ".txt";
        // The status: next sending, a later one, or sent.
        const unsigned status = n % 5;
        record += static_cast<char>(status < 4 ? status : 0x20 + (n & 0x3F));
        while (record.size() < kRecord)
            record += static_cast<char>(words.Next() % 3 == 0 ? words.Next() & 0xFF : 0);
        list += record;
    }
    list.resize(kReservationListBytes, '\0');
    return list;
}

} // namespace rabesko::bench
