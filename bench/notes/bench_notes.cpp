// Costs of the note editors: language guess and highlight per keystroke, full
// highlights, a keystroke reaching the stored note, and loading a large rich note.
#include "fake_scheduler.h"
#include "settings-model/note_models.h"
#include "widgets/notes/code_highlighter.h"
#include "widgets/notes/language_detector.h"
#include "widgets/notes/note_rich_editor_binding.h"
#include "widgets/notes/rich_text_coordinator.h"

#include <QAbstractTextDocumentLayout>
#include <QGuiApplication>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextDocumentFragment>

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <vector>

using namespace tarvik;

namespace {

const QString kCodeLine = QStringLiteral("    for (int i = 0; i < count; ++i) { total += values[i] * 2; } // sum\n");

// Repeats the line once more than the division asks for, then cuts, so the result has exactly size
// characters and its last line is usually cut short. For 1024: 1024 / 71 = 14, so 15 lines make
// 1065 characters and left() keeps 1024.
QString codeOfSize(qsizetype size)
{
    return kCodeLine.repeated(size / kCodeLine.size() + 1).left(size);
}

void BM_DetectPerAppendedCharacter(benchmark::State& state)
{
    // The text grows by one character per iteration and is not reset, so the benchmark's argument
    // is the starting size.
    QString text = codeOfSize(state.range(0));
    LanguageDetector detector;
    // Detects the whole starting text before timing, so the loop measures detection after an
    // append and not the first look at the note.
    detector.detectLanguage(text);
    const QString typed = QStringLiteral("return value; ");
    qsizetype i = 0;
    for (auto _ : state) {
        // Cycles through the 14 characters of typed; the append itself is inside the timed part.
        text.append(typed[i++ % typed.size()]);
        benchmark::DoNotOptimize(detector.detectLanguage(text));
    }
    state.counters["cacheKiB"] = double(detector.cacheMemoryBytes()) / 1024;
}
BENCHMARK(BM_DetectPerAppendedCharacter)->Arg(1 << 10)->Arg(100 << 10)->Arg(10 << 20)->Unit(benchmark::kMillisecond);

// Feeds a new detector each prefix of the note, from 1 to 20000 characters, as if the note had
// been typed from empty. The cacheKiB counter is the result to read here: the time also includes
// left() copying about 200 million characters in total (20000 * 20001 / 2).
void BM_DetectorCacheAfterTyping(benchmark::State& state)
{
    const QString note = codeOfSize(20000);
    for (auto _ : state) {
        LanguageDetector detector;
        for (qsizetype i = 1; i <= note.size(); ++i)
            detector.detectLanguage(note.left(i));
        state.counters["cacheKiB"] = double(detector.cacheMemoryBytes()) / 1024;
    }
}
// One pass is enough, since each pass would start from a new detector and repeat the same
// prefixes.
BENCHMARK(BM_DetectorCacheAfterTyping)->Iterations(1)->Unit(benchmark::kMillisecond);

// A document as a text view holds it: laid out at a width.
struct ViewDocument {
    explicit ViewDocument(const QString& text) : document(text)
    {
        document.setTextWidth(600);
        // Makes sure a layout exists, so that later edits also pay for laying out text again, as
        // they would in a shown view.
        document.documentLayout();
        // The scheduler goes in before the document, so work that attaching the document may
        // schedule lands in the queue finishTurns() drains.
        highlighter.setScheduler(&scheduler);
        highlighter.setDocument(&document);
        finishTurns();
    }
    // Runs the remaining turns, recording how long each took.
    void finishTurns(std::vector<double>* turnMs = nullptr)
    {
        // Ends when runNext() reports nothing left to run. The clock is read anew for each turn,
        // and the last, empty call is not recorded.
        for (;;) {
            const auto start = std::chrono::steady_clock::now();
            if (!scheduler.runNext())
                return;
            if (turnMs)
                turnMs->push_back(std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count());
        }
    }

    // The highlighter is declared last and so destroyed first, while the document and scheduler it
    // was given still exist.
    QTextDocument document;
    testing::FakeScheduler scheduler;
    CodeHighlighter highlighter;
};

void BM_HighlightKeystroke(benchmark::State& state)
{
    ViewDocument view(codeOfSize(100 << 10));
    view.highlighter.setLanguage(QStringLiteral("cpp"));
    // Finishes the first full highlight here, so the loop starts with an empty queue and times
    // just the keystrokes.
    view.finishTurns();
    // 102400 characters make 1443 blocks, so this is block 721, in the middle. The end of that
    // line lies in its "// sum" comment, where the typed letter doesn't change how later lines
    // read.
    QTextCursor cursor(view.document.findBlockByNumber(view.document.blockCount() / 2));
    cursor.movePosition(QTextCursor::EndOfBlock);
    for (auto _ : state) {
        cursor.insertText(QStringLiteral("x"));
        // Undoes the insertion, so the document has the same text at the start of each iteration.
        // Both edits come before finishTurns(), which runs the turns left by the pair.
        cursor.deletePreviousChar();
        view.finishTurns();
    }
    state.SetLabel("insert + delete, one line each");
}
BENCHMARK(BM_HighlightKeystroke)->Unit(benchmark::kMillisecond);

// A full highlight of 100 KB: the first turn runs in the triggering call, the rest on
// the scheduler. Reports the longest turn (incl. the first) and the number of turns.
enum class FullHighlight { load, languageChange, commentOpened };

void BM_FullHighlight(benchmark::State& state)
{
    // The argument is cast straight to the enum, so the enumerators' order must match
    // DenseRange(0, 2) and the labels array: 0 load, 1 languageChange, 2 commentOpened.
    const auto kind = FullHighlight(state.range(0));
    const QString text = codeOfSize(100 << 10);
    // The load case starts from an empty document; the other two start with the text in place and
    // highlighted.
    ViewDocument view(kind == FullHighlight::load ? QString() : text);
    view.highlighter.setLanguage(QStringLiteral("cpp"));
    view.finishTurns();
    bool flip = false;
    std::vector<double> turnMs;
    for (auto _ : state) {
        const auto start = std::chrono::steady_clock::now();
        switch (kind) {
        case FullHighlight::load:
            view.document.setPlainText(text);
            break;
        case FullHighlight::languageChange:
            view.highlighter.setLanguage(flip ? QStringLiteral("cpp") : QStringLiteral("c"));
            break;
        case FullHighlight::commentOpened:
            if (flip) {
                QTextCursor(&view.document).deleteChar();
                QTextCursor(&view.document).deleteChar();
            } else {
                QTextCursor(&view.document).insertText(QStringLiteral("/*"));
            }
            break;
        }
        flip = !flip;
        // Records the triggering call as the first turn; finishTurns() then adds the scheduled
        // ones to the same list.
        turnMs.push_back(std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count());
        view.finishTurns(&turnMs);
    }
    // Taken over all iterations, so this is the average number of turns for one full highlight,
    // counting the first.
    state.counters["turns"] = double(turnMs.size()) / double(state.iterations());
    std::sort(turnMs.begin(), turnMs.end());
    // The loop has run at least once, so the list isn't empty and both indexes stay below its
    // size. With 100 turns the median is index 50 and the 95th percentile index 95.
    state.counters["turnMedianMs"] = turnMs[turnMs.size() / 2];
    state.counters["turnP95Ms"] = turnMs[turnMs.size() * 95 / 100];
    state.counters["turnMaxMs"] = turnMs.back();
    static const char* labels[] = {"load", "language change", "\"/*\" typed at the top"};
    state.SetLabel(labels[state.range(0)]);
}
BENCHMARK(BM_FullHighlight)->DenseRange(0, 2)->Unit(benchmark::kMillisecond);

// Times an edit in the document together with the scheduled work that follows it, through the
// coordinator and binding. The note gains one character per iteration. The binding is declared
// after the note, coordinator and document, so it is destroyed before them.
void BM_KeystrokeToStoredNote(benchmark::State& state)
{
    testing::FakeScheduler scheduler;
    QTextDocument document;
    CRichTextCoordinator coordinator;
    coordinator.setDocument(&document);
    coordinator.setScheduler(&scheduler);
    Note note(QStringLiteral("circle"), QTextDocumentFragment::fromPlainText(codeOfSize(state.range(0))), QString(),
              QDateTime(), QDateTime());
    NoteRichEditorBinding binding;
    binding.setCoordinator(&coordinator);
    binding.setNote(&note);
    QTextCursor cursor(&document);
    // Done after setNote(), so that the end is that of the note's text and typing appends to it.
    cursor.movePosition(QTextCursor::End);
    for (auto _ : state) {
        cursor.insertText(QStringLiteral("x"));
        scheduler.runPending();
    }
}
BENCHMARK(BM_KeystrokeToStoredNote)->Arg(100 << 10)->Arg(1 << 20)->Arg(10 << 20)->Unit(benchmark::kMillisecond);

// Builds a note of 2048 runs of 512 characters, alternating plain and bold, then loads it again
// and again into one document. From the second iteration on, load() meets a document that has
// already been loaded.
void BM_LoadRichNote(benchmark::State& state)
{
    QTextDocument source;
    QTextCursor cursor(&source);
    QTextCharFormat bold;
    bold.setFontWeight(QFont::Bold);
    const QString text = codeOfSize(1 << 20);
    for (qsizetype at = 0; at < text.size(); at += 512)
        cursor.insertText(text.mid(at, 512), (at / 512) % 2 ? bold : QTextCharFormat());
    // Copies the content out of source before timing, so building the runs is not measured.
    const QTextDocumentFragment stored(&source);
    QTextDocument document;
    CRichTextCoordinator coordinator;
    coordinator.setDocument(&document);
    for (auto _ : state)
        coordinator.load(stored);
}
BENCHMARK(BM_LoadRichNote)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv)
{
    // Must be set before the application object is made, because Qt picks its platform plugin in
    // that constructor. No display is needed then.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    // Qt takes its own options out of argv first; the benchmark library then reads what is left.
    QGuiApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
