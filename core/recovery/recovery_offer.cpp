#include "core/recovery/recovery_offer.h"

#include "core/message_text.h"
#include "core/messages.h"
#include "core/settings/paths.h"
#include "core/text/codec.h"

#include <ctime>

namespace rabesko {

namespace {

std::string LocalTimeText(std::int64_t seconds)
{
    const std::time_t t = static_cast<std::time_t>(seconds);
    std::tm local{};
    char buffer[32] = "";
    if (::localtime_r(&t, &local))
        std::strftime(buffer, sizeof buffer, "%Y/%m/%d %H:%M:%S", &local);
    return buffer;
}

} // namespace

std::string RecoveryQuestionText(const std::vector<LeftOverCopy>& copies)
{
    std::string list;
    for (const LeftOverCopy& left : copies) {
        const std::string name = left.copy.fileName.empty() ? Sjis(msg::kRecoveryUntitled)
                                                            : PathText(left.copy.fileName);
        list += ComposeMessage(msg::kRecoveryEntry, {name, LocalTimeText(left.copy.copiedAt)});
        if (left.fileChanged)
            list += Sjis(msg::kRecoveryFileChanged);
        list += '\n';
    }
    return ComposeMessage(msg::kRecoveryQuestion, {list});
}

std::size_t OfferRecovery(RecoveryStore& store, StatusSink& sink, const RecoveredOpener& open)
{
    const std::vector<LeftOverCopy> copies = store.LeftOver();
    if (copies.empty())
        return 0;
    const MessageAnswer answer =
        sink.ShowMessage(Sjis(msg::kRecoveryCaption), RecoveryQuestionText(copies),
                         MessageIcon::Warning, MessageButtons::YesNo);
    if (answer != MessageAnswer::Yes) {
        for (const LeftOverCopy& left : copies)
            store.Discard(left);
        return 0;
    }
    std::size_t restored = 0;
    for (const LeftOverCopy& left : copies) {
        if (const auto document = open(left.copy)) {
            store.Adopt(left, *document);
            ++restored;
        }
    }
    return restored;
}

} // namespace rabesko
