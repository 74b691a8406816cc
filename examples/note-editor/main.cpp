// note-editor STORE [--code]: edits the first note of a notes store (made when the store
// has none) in the rich-text editor with its toolbar, or with --code in the code editor.
// Every change is saved half a second later (again while that fails) and at quit;
// SIGTERM quits cleanly.
#include "ui-kit/assets.h"
#include "settings-model/model_container.h"
#include "app/quit_signals.h"
#include "platform/scheduler.h"
#include "settings-model/note_models.h"
#include "widgets/notes/expanded_note_manager.h"

#include <QCommandLineParser>
#include <QGuiApplication>
#include <QQmlApplicationEngine>
#include <QTextDocumentFragment>
#include <QTimer>
#include <QUrl>

#include <cstdio>

using namespace tarvik;

int main(int argc, char* argv[])
{
    QGuiApplication app(argc, argv);
    QCommandLineParser parser;
    parser.addHelpOption();
    parser.addPositionalArgument("store", "The notes store file (SQLite).");
    const QCommandLineOption code("code", "Edit the note as code.");
    parser.addOption(code);
    parser.process(app);
    if (parser.positionalArguments().size() != 1)
        parser.showHelp(2);

    auto container = ModelContainer::open(parser.positionalArguments().constFirst());
    ModelContext& context = container->mainContext();
    const auto notes = context.fetch<Note>(ModelContext::SortBy::createdAtAscending);
    Note* note = notes && !notes->isEmpty() ? notes->constFirst() : nullptr;
    if (!note) {
        const QDateTime now = QDateTime::currentDateTime();
        note = new Note(QStringLiteral("circle"), QTextDocumentFragment(), QString(), now, now);
        context.insert(note);
    }

    QTimer saveSoon;
    saveSoon.setSingleShot(true);
    saveSoon.setInterval(500);
    // A failed save keeps its changes and is tried again.
    const auto save = [&context, &saveSoon] {
        if (context.hasChanges() && !context.save()) {
            std::fprintf(stderr, "note-editor: save failed, retrying: %s\n", qPrintable(context.lastError()));
            saveSoon.start();
        }
    };
    QObject::connect(&saveSoon, &QTimer::timeout, save);
    for (auto signal : {&Note::richTextChanged, &Note::codeTextChanged, &Note::codeLanguageChanged})
        QObject::connect(note, signal, &saveSoon, qOverload<>(&QTimer::start));
    QObject::connect(&app, &QCoreApplication::aboutToQuit, save);
    QuitSignals quitSignals;
    QObject::connect(&quitSignals, &QuitSignals::quitRequested, &app, &QCoreApplication::quit);

    QtScheduler scheduler;
    ExpandedNoteManager manager;
    QQmlApplicationEngine engine;
    engine.addImportPath(QStringLiteral("qrc:/"));
    engine.setInitialProperties({
        {"note", QVariant::fromValue<QObject*>(note)},
        {"manager", QVariant::fromValue(&manager)},
        {"scheduler", QVariant::fromValue<QObject*>(&scheduler)},
        {"codeMode", parser.isSet(code)},
        {"nonShockingWhite", assets::color(QStringLiteral("nonShockingWhite"))},
        {"lightYellow", assets::color(QStringLiteral("lightYellow"))},
        {"noteBG", assets::color(QStringLiteral("noteBG"))},
    });
    QObject::connect(&engine, &QQmlApplicationEngine::objectCreationFailed, &app,
                     [] { QCoreApplication::exit(1); }, Qt::QueuedConnection);
    engine.load(QUrl(QStringLiteral("qrc:/Tarvik/NoteEditorViewer/Main.qml")));
    return app.exec();
}
