// Costs of the notes widget: its build over many notes, a tile's preview of a huge note,
// the export of a huge note, and a save with nothing pending.
#include "fake_scheduler.h"
#include "settings-model/model_container.h"
#include "settings-model/note_models.h"
#include "widgets/notes/note_document.h"
#include "widgets/notes/note_rich_editor_binding.h"
#include "widgets/notes/note_symbols.h"
#include "widgets/notes/notes_widget_model.h"
#include "widgets/notes/rich_text_coordinator.h"

#include <QGuiApplication>
#include <QTemporaryDir>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextDocumentFragment>

#include <benchmark/benchmark.h>

using namespace tarvik;

namespace {

// Fills an in-memory store with short notes whose last date is i seconds after start, so no two
// share it. It saves before returning, so callers get a store without pending inserts.
std::unique_ptr<ModelContainer> storeWith(int count)
{
    auto container = ModelContainer::openInMemory();
    const QDateTime start = QDateTime::currentDateTimeUtc();
    for (int i = 0; i < count; ++i)
        container->mainContext().insert(new Note("circle", QTextDocumentFragment::fromPlainText(QString("note %1").arg(i)),
                                                 {}, start, start.addSecs(i)));
    container->mainContext().save();
    return container;
}

QTextDocumentFragment tenMegabytes()
{
    // The line is 22 characters with its newline, so 454545 repeats give 9,999,990 characters: ten
    // megabytes at one byte each, twice that as QString data.
    return QTextDocumentFragment::fromPlainText(QStringLiteral("a few words on a line\n").repeated(10'000'000 / 22));
}

// One iteration makes a widget model, attaches the store, shows it and destroys it; the
// destruction at the end of the body is timed too. The clock is not run in the loop, so work left
// on it is not counted. It is declared outside and outlives each model.
void BM_WidgetBuild(benchmark::State& state)
{
    auto container = storeWith(int(state.range(0)));
    testing::FakeScheduler clock;
    for (auto _ : state) {
        NotesWidgetModel widget(&clock);
        widget.setModelContext(&container->mainContext());
        widget.setShown(true);
        benchmark::DoNotOptimize(widget.selectedNote());
    }
}
BENCHMARK(BM_WidgetBuild)->Arg(1000)->Unit(benchmark::kMillisecond);

void BM_MiniatureOfHugeNote(benchmark::State& state)
{
    // The note isn't changed between iterations, so a preview kept with it after the first call
    // can serve the later ones. The next benchmark clears that state instead.
    Note note("circle", tenMegabytes(), {}, {}, {});
    for (auto _ : state)
        benchmark::DoNotOptimize(NoteSymbols::richPreview(&note));
}
BENCHMARK(BM_MiniatureOfHugeNote)->Unit(benchmark::kMillisecond);

// The first preview of a huge note read from the store and never opened: made once, then
// kept with the note. Reading the note is not measured.
void BM_FirstMiniatureOfHugeNote(benchmark::State& state)
{
    // Declared before the containers, so the directory is removed after the store inside it has
    // been closed.
    QTemporaryDir dir;
    const QString path = dir.filePath("notes.sqlite");
    {
        // The inner scope closes this container before the file is opened again, so the note below
        // comes from the file and not from the context that inserted it.
        auto container = ModelContainer::open(path);
        container->mainContext().insert(new Note("circle", tenMegabytes(), {}, {}, {}));
        container->mainContext().save();
    }
    auto container = ModelContainer::open(path);
    Note* note = container->mainContext().fetch<Note>()->first();
    // The derived data as it stands right after reading, before any preview was asked for. Putting
    // it back in each iteration makes every timed call a first one.
    const QVariant asRead = note->richTextDerived();
    for (auto _ : state) {
        // The reset is kept out of the measured time.
        state.PauseTiming();
        note->setRichTextDerived(asRead);
        state.ResumeTiming();
        benchmark::DoNotOptimize(NoteSymbols::richPreview(note));
    }
}
// A fixed count, because the library would otherwise choose it from the timed part alone, without
// regard to the paused work.
BENCHMARK(BM_FirstMiniatureOfHugeNote)->Iterations(20)->Unit(benchmark::kMillisecond);

// The preview of a huge note just edited (the card hands it to a tile): the keystroke is
// not measured.
void BM_MiniatureOfHugeNoteAfterEdit(benchmark::State& state)
{
    testing::FakeScheduler scheduler;
    QTextDocument document;
    CRichTextCoordinator coordinator;
    coordinator.setDocument(&document);
    coordinator.setScheduler(&scheduler);
    Note note("circle", tenMegabytes(), {}, {}, {});
    NoteRichEditorBinding binding;
    binding.setCoordinator(&coordinator);
    binding.setNote(&note);
    // Stands at the start of the document, so the letters go in at the top of the text, where a
    // preview would begin.
    QTextCursor cursor(&document);
    for (auto _ : state) {
        state.PauseTiming();
        cursor.insertText(QStringLiteral("x"));
        // Runs the scheduled work that carries the edit to the note. Without it the preview could
        // be asked of a note that doesn't have the letter yet.
        scheduler.runPending();
        state.ResumeTiming();
        benchmark::DoNotOptimize(NoteSymbols::richPreview(&note));
    }
}
// Three passes keep the run short: the untimed part of each one edits and stores a ten-megabyte
// note.
BENCHMARK(BM_MiniatureOfHugeNoteAfterEdit)->Iterations(3)->Unit(benchmark::kMillisecond);

// Times both steps of an export, turning the rich text into plain text and writing it. Each
// iteration writes to the same path, so from the second on the file already exists.
void BM_ExportHugeNote(benchmark::State& state)
{
    QTemporaryDir dir;
    Note note("circle", tenMegabytes(), {}, {}, {});
    const QString path = dir.filePath("Exported Note.txt");
    for (auto _ : state)
        benchmark::DoNotOptimize(NoteDocument::write(path, NoteDocument::plainTextOf(note)));
}
BENCHMARK(BM_ExportHugeNote)->Unit(benchmark::kMillisecond);

void BM_SaveWithNothingPending(benchmark::State& state)
{
    auto container = storeWith(1000);
    // storeWith() has already saved. When hasChanges() is false, && skips save(), so what is timed
    // is the check alone.
    for (auto _ : state)
        benchmark::DoNotOptimize(container->mainContext().hasChanges() && container->mainContext().save());
}
BENCHMARK(BM_SaveWithNothingPending)->Unit(benchmark::kMicrosecond);

} // namespace

int main(int argc, char** argv)
{
    // Has to come before the application object, whose constructor chooses the platform plugin.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
