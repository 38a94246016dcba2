// The core's share of the commands, without any window: the codec both ways,
// alignment, the message check and the reservation-list scan, each on the
// benchmark's sample data.
#include "bench/sample_data.h"
#include "core/message/message_check.h"
#include "core/message/message_document.h"
#include "core/message/reservation_list.h"
#include "core/settings/settings.h"
#include "core/text/codec.h"
#include "core/tools/align_lines.h"

#include <benchmark/benchmark.h>

using namespace rabesko;

namespace {

// Reports nowhere; every question is answered No, so that a check walks on.
class QuietSink final : public StatusSink
{
public:
    void ShowStatus(std::string_view, std::string_view) override {}
    void BeginBusy() override {}
    void EndBusy() override {}
    MessageAnswer ShowMessage(std::string_view, std::string_view, MessageIcon,
                              MessageButtons buttons) override
    {
        // Answers Ok only when Ok is the sole button and No to everything else, so a check that
        // asks whether to go on keeps walking through its rules and no pass waits on a person.
        return buttons == MessageButtons::Ok ? MessageAnswer::Ok : MessageAnswer::No;
    }
};

void CodecDecode(benchmark::State& state)
{
    // The sample body is built once, outside the timed loop, so only DecodeBody is measured.
    const std::string body = bench::SampleMessageBody();
    for (auto _ : state)
        benchmark::DoNotOptimize(DecodeBody(body));
    // Bytes processed are iterations times body size, so the report shows throughput over the
    // body, which is the 32767-byte file less its two header lines.
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * body.size()));
}
BENCHMARK(CodecDecode)->Name("codec decode 32 KB");

void CodecEncode(benchmark::State& state)
{
    // Encodes the decoded sample, so each pass writes back the same text that CodecDecode reads.
    const std::u16string text = DecodeBody(bench::SampleMessageBody());
    for (auto _ : state)
        benchmark::DoNotOptimize(EncodeBody(text));
}
BENCHMARK(CodecEncode)->Name("codec encode 32 KB");

void AlignAllLines(benchmark::State& state)
{
    const std::string body = bench::SampleMessageBody();
    const Settings settings = Settings::Defaults();
    QuietSink sink;
    for (auto _ : state) {
        // A fresh UndoState for each pass, so no pass sees what an earlier one recorded in it.
        UndoState undo;
        // The focus runs from byte 0 to the body's end, so every line of the body is aligned.
        benchmark::DoNotOptimize(
            AlignLines(FocusedText::Body(body, ByteOffset(0), ByteOffset(body.size())),
                       AlignMode::Right, settings, undo, sink, "/m.stx"));
    }
}
BENCHMARK(AlignAllLines)->Name("AlignLines right all lines");

void CheckAllLines(benchmark::State& state)
{
    MessageDocument doc;
    doc.templateKind = TemplateKind::Forum;
    doc.title = "title";
    doc.commentTo = "123";
    doc.body = bench::SampleMessageBody();
    doc.fileName = "/m.stx";
    Settings settings = Settings::Defaults();
    auto& env = settings.Environment;
    // All five environment checks are switched on so that every rule runs; the sample has nothing
    // they stop at besides its line count.
    env.Check80Bytes = env.Check300Lines = env.CheckTabCode = env.CheckLineTop =
        env.CheckCompatible = true;
    QuietSink sink;
    for (auto _ : state)
        benchmark::DoNotOptimize(CheckMessage(doc, CheckContext::Interactive, settings, sink));
}
BENCHMARK(CheckAllLines)->Name("CheckMessage every rule");

void ScanList(benchmark::State& state)
{
    const std::string list = bench::SampleReservationList();
    for (auto _ : state)
        benchmark::DoNotOptimize(ScanReservationList(list, ReservationScope::All));
}
BENCHMARK(ScanList)->Name("reservation list scan 64 KB");

} // namespace

BENCHMARK_MAIN();
