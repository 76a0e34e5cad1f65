// The memo editor on a 64 KiB text: typing, deleting (every key re-wraps
// and redraws the window) and wrapping the whole text for a printout.
#include <benchmark/benchmark.h>

#include <string>

#include "console/keys.h"
#include "console/memo_edit.h"
#include "console_testing.h"

namespace {

constexpr std::size_t kTextSize = 64 * 1024;

// 64 KiB of recipe-like text: paragraphs of a few hundred characters, or one
// paragraph without any line end (the worst case for re-wrapping).
std::string BigText(bool one_paragraph) {
  const std::string words = "Stir in the flour and simmer for ten minutes until thick. ";
  std::string text;
  int n = 0;
  while (text.size() < kTextSize) {
    text += words;
    if (!one_paragraph && ++n % 6 == 0) text += "\r\n";
  }
  text.resize(kTextSize);
  return text;
}

console::MemoEditOptions Window() {
  console::MemoEditOptions o;
  o.rect = console::Rect{11, 4, 21, 76};
  o.line_length = 70;
  return o;
}

// Types `keys` characters at the top of the text, one key at a time, then
// Ctrl-W.  Each iteration is a whole editing session.
void TypeAtTop(benchmark::State& state, bool one_paragraph) {
  const std::string text = BigText(one_paragraph);
  const int keys = static_cast<int>(state.range(0));
  for (auto _ : state) {
    console::HeadlessConsole hc;
    for (int i = 0; i < keys; ++i) hc.backend.PushCode(i % 6 == 5 ? ' ' : 'a' + i % 26);
    hc.backend.Push(console::CtrlKey('w'));
    benchmark::DoNotOptimize(console::MEMOEDIT(hc.console, text, Window()));
  }
  state.SetItemsProcessed(state.iterations() * keys);
}

void BM_TypeAtTopOfParagraphs(benchmark::State& state) { TypeAtTop(state, false); }
void BM_TypeAtTopOfOneParagraph(benchmark::State& state) { TypeAtTop(state, true); }
BENCHMARK(BM_TypeAtTopOfParagraphs)->Arg(1)->Arg(500);
BENCHMARK(BM_TypeAtTopOfOneParagraph)->Arg(1)->Arg(500);

// Deletes words and lines in the middle of one 64 KiB paragraph: each
// deletion re-wraps everything after it until the lines fall back into step.
void BM_DeleteInTheMiddle(benchmark::State& state) {
  const std::string text = BigText(true);
  const int keys = static_cast<int>(state.range(0));
  for (auto _ : state) {
    console::HeadlessConsole hc;
    for (int i = 0; i < 400; ++i) hc.backend.Push(console::NamedKey(console::key::kPgDn));
    for (int i = 0; i < keys; ++i) hc.backend.Push(console::CtrlKey(i % 2 ? 't' : 'y'));
    hc.backend.Push(console::CtrlKey('w'));
    benchmark::DoNotOptimize(console::MEMOEDIT(hc.console, text, Window()));
  }
  state.SetItemsProcessed(state.iterations() * keys);
}
BENCHMARK(BM_DeleteInTheMiddle)->Arg(1)->Arg(500);

// A printout wraps the whole text once.
void BM_MemoLines(benchmark::State& state) {
  const std::string text = BigText(false);
  for (auto _ : state) benchmark::DoNotOptimize(console::MemoLines(text, 70));
}
BENCHMARK(BM_MemoLines);

}  // namespace

BENCHMARK_MAIN();
