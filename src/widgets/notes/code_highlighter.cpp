/*
 * Colours a document line by line with the regex state machines of Source-highlight, writing
 * layout formats. A new document or language starts a pass at the first line, an edit at its own
 * block; both go through highlightFrom, which spends a budget per turn and leaves a cursor in
 * resume_ for nextTurn. Each block's userState keeps the number Engine gave to the highlighter
 * state at the end of that line, so the next line starts from there. An edit therefore runs past
 * its own text only while end states keep changing.
 */
#include "code_highlighter.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QLoggingCategory>
#include <QQuickTextDocument>
#include <QTextBlock>
#include <QTextLayout>

#include "platform/scheduler.h"

#include <srchilite/formatter.h>
#include <srchilite/formattermanager.h>
#include <srchilite/formatterparams.h>
#include <srchilite/highlightstate.h>
#include <srchilite/langdefmanager.h>
#include <srchilite/regexrulefactory.h>
#include <srchilite/sourcehighlighter.h>

#include <map>
#include <utility>
#include <vector>

Q_LOGGING_CATEGORY(lcCodeHighlighter, "tarvik.notes.highlight")

namespace tarvik {

namespace {

constexpr const char* systemDefinitions = "/usr/share/source-highlight";

// Our own definitions: beside the binary, else in the source tree of a build.
QString ownDefinitionDir()
{
    // swift.lang stands for the whole folder: if it is there, the other definitions are taken from
    // beside the binary as well.
    const QString besideBinary = QCoreApplication::applicationDirPath() + QStringLiteral("/lang");
    if (QFileInfo::exists(besideBinary + QStringLiteral("/swift.lang")))
        return besideBinary;
    return QStringLiteral(TARVIK_NOTES_LANG_DIR);
}

QTextCharFormat colour(const char* hex, bool bold = false, bool italic = false, bool underline = false)
{
    QTextCharFormat format;
    format.setForeground(QColor(QLatin1String(hex)));
    if (bold)
        format.setFontWeight(QFont::Bold);
    format.setFontItalic(italic);
    format.setFontUnderline(underline);
    return format;
}

// One coloured token of a line. Start and length count UTF-8 bytes, not QString units, and format
// points into the static table of oceanTheme(), so it stays valid for the life of the process.
struct Span {
    int start;
    int length;
    const QTextCharFormat* format;
};

// Stores the tokens the library hands out instead of printing them. Each theme element has its own
// instance and format, but all append to one vector; the instance with a null format drops what
// has no colour.
class RecordingFormatter final : public srchilite::Formatter {
public:
    RecordingFormatter(std::vector<Span>& tokens, const QTextCharFormat* format)
        : tokens_(tokens), format_(format)
    {
    }
    void format(const std::string& s, const srchilite::FormatterParams* params) override
    {
        if (format_ && params && params->start >= 0 && !s.empty())
            tokens_.push_back({params->start, int(s.size()), format_});
    }

private:
    std::vector<Span>& tokens_;
    const QTextCharFormat* format_;
};

srchilite::LangDefManager& langDefManager()
{
    // The manager keeps a pointer to the factory, so the factory is declared first: it is built
    // before the manager and destroyed after it.
    static srchilite::RegexRuleFactory factory;
    static srchilite::LangDefManager manager(&factory);
    return manager;
}

// Loaded once per language and process; a definition that fails to load is remembered.
srchilite::HighlightStatePtr mainStateFor(const QString& language)
{
    static QHash<QString, srchilite::HighlightStatePtr> loaded;
    if (const auto it = loaded.constFind(language); it != loaded.constEnd())
        return *it;
    srchilite::HighlightStatePtr state;
    const QString path = codeLanguageDefinition(language);
    if (!path.isEmpty()) {
        const QFileInfo file(path);
        // A failed load leaves state null, which setLanguage turns into a null engine and plain
        // text. As the null is stored below, the warning appears once per language.
        try {
            state = langDefManager().getHighlightState(file.absolutePath().toStdString(),
                                                       file.fileName().toStdString());
        } catch (const std::exception& error) {
            qCWarning(lcCodeHighlighter) << "definition of" << language << "failed:" << error.what();
        } catch (...) {
            qCWarning(lcCodeHighlighter) << "definition of" << language << "failed";
        }
    }
    loaded.insert(language, state);
    return state;
}

} // namespace

QString codeLanguageDefinition(const QString& language)
{
    static const QHash<QString, QString> system{
        {"bash", "sh.lang"}, {"c", "c.lang"}, {"cpp", "cpp.lang"}, {"css", "css.lang"},
        {"java", "java.lang"}, {"javascript", "javascript.lang"}, {"json", "json.lang"},
        {"makefile", "makefile.lang"}, {"python", "python.lang"}, {"php", "php.lang"},
        {"ruby", "ruby.lang"}, {"sql", "sql.lang"},
    };
    static const QStringList own{"http", "markdown", "objectivec", "swift"};
    if (const auto it = system.constFind(language); it != system.constEnd())
        return QLatin1String(systemDefinitions) + u'/' + *it;
    if (own.contains(language))
        return ownDefinitionDir() + u'/' + language + QStringLiteral(".lang");
    return {};
}

// Formatters in Engine hold pointers to these values, so the table must stay unchanged once built.
// Element names missing here fall to the default formatter and stay plain.
const QHash<QString, QTextCharFormat>& oceanTheme()
{
    static const QHash<QString, QTextCharFormat> theme{
        {"keyword", colour("#C792EA")},
        {"type", colour("#FFCB6B")},
        {"usertype", colour("#FFCB6B")},
        {"classname", colour("#FFCB6B")},
        {"string", colour("#C3E88D")},
        {"regexp", colour("#C3E88D")},
        {"specialchar", colour("#89DDFF")},
        {"comment", colour("#697098", false, true)},
        {"number", colour("#F78C6C")},
        {"preproc", colour("#89DDFF")},
        {"symbol", colour("#89DDFF")},
        {"cbracket", colour("#89DDFF")},
        {"function", colour("#82AAFF")},
        {"predef_func", colour("#82AAFF")},
        {"variable", colour("#F07178")},
        {"predef_var", colour("#F07178")},
        {"label", colour("#F07178")},
        {"key", colour("#F07178")},
        {"property", colour("#F07178")},
        {"todo", colour("#FFCB6B", true)},
        {"url", colour("#82AAFF", false, false, true)},
    };
    return theme;
}

// The highlighter of one language with its token list and its numbered line states. The library
// gets the addresses of formatters and params, and the formatters refer to tokens, so an Engine
// must not be copied or moved; unique_ptr keeps it in place. Member order counts too: highlighter
// is built from mainState.
struct CodeHighlighter::Engine {
    explicit Engine(srchilite::HighlightStatePtr state)
        : mainState(std::move(state)),
          formatters(srchilite::FormatterPtr(new RecordingFormatter(tokens, nullptr))),
          highlighter(mainState)
    {
        for (auto it = oceanTheme().constBegin(); it != oceanTheme().constEnd(); ++it)
            formatters.addFormatter(it.key().toStdString(),
                                    srchilite::FormatterPtr(new RecordingFormatter(tokens, &it.value())));
        highlighter.setFormatterManager(&formatters);
        highlighter.setFormatterParams(&params);
        // When optimizing, the library joins neighbouring tokens of one element before handing
        // them on; without it each token arrives with its own start.
        highlighter.setOptimize(false);
    }

    // Line states are kept once per distinct (state, stack) and named by index + 1.
    int remember()
    {
        // The key lists the address of the current state and then the stacked states from the top
        // down. Comparing addresses works because snapshots hold shared pointers to the same
        // states, so none of them can be freed and its address reused.
        std::vector<const void*> key{highlighter.getCurrentState().get()};
        srchilite::HighlightStateStack stack = *highlighter.getStateStack();
        if (key.front() == mainState.get() && stack.empty())
            return 0;
        std::vector<srchilite::HighlightStatePtr> saved;
        while (!stack.empty()) {
            key.push_back(stack.top().get());
            saved.push_back(stack.top());
            stack.pop();
        }
        if (const auto it = ids.find(key); it != ids.end())
            return it->second;
        snapshots.push_back({highlighter.getCurrentState(), std::move(saved)});
        const int id = int(snapshots.size());
        ids.emplace(std::move(key), id);
        return id;
    }

    // Puts the highlighter back where the line with this number ended. The saved list begins with
    // the top of the stack, so it is pushed from its back: saved as {B, A}, A goes in first and B
    // ends on top. Number 0, or one this engine never gave out, means the main state.
    void restore(int id)
    {
        highlighter.clearStateStack();
        if (id <= 0 || id > int(snapshots.size())) {
            highlighter.setCurrentState(mainState);
            return;
        }
        const auto& [state, saved] = snapshots[std::size_t(id - 1)];
        srchilite::HighlightStateStackPtr stack = highlighter.getStateStack();
        for (auto it = saved.rbegin(); it != saved.rend(); ++it)
            stack->push(*it);
        highlighter.setCurrentState(state);
    }

    srchilite::HighlightStatePtr mainState;
    std::vector<Span> tokens;
    srchilite::FormatterManager formatters;
    srchilite::FormatterParams params;
    srchilite::SourceHighlighter highlighter;
    std::vector<std::pair<srchilite::HighlightStatePtr, std::vector<srchilite::HighlightStatePtr>>> snapshots;
    std::map<std::vector<const void*>, int> ids;
};

CodeHighlighter::CodeHighlighter(QObject* parent) : QObject(parent) {}

// Defined here, where Engine is complete, because unique_ptr needs its full type to delete it.
CodeHighlighter::~CodeHighlighter() = default;

void CodeHighlighter::setTextDocument(QQuickTextDocument* document)
{
    if (quickDocument_ == document)
        return;
    quickDocument_ = document;
    setDocument(document ? document->textDocument() : nullptr);
    Q_EMIT textDocumentChanged();
}

void CodeHighlighter::setDocument(QTextDocument* document)
{
    if (document_ == document)
        return;
    if (contentsConnection_)
        disconnect(contentsConnection_);
    document_ = document;
    // The waiting cursors belong to the old document. A nextTurn already queued finds resume_ null
    // and stops, unless the new pass leaves work.
    resume_ = QTextCursor();
    resumeUntil_ = QTextCursor();
    passToEnd_ = false;
    if (document_) {
        contentsConnection_ = connect(document_, &QTextDocument::contentsChange, this, &CodeHighlighter::onContentsChange);
        startPass();
    }
}

void CodeHighlighter::setLanguage(const QString& language)
{
    if (language_ == language)
        return;
    language_ = language;
    // An unknown language gives a null engine, yet the pass still runs, since it has to clear the
    // colours of the language before. The engine is replaced before the signal, so hasDefinition()
    // is already right for its receivers.
    const srchilite::HighlightStatePtr state = mainStateFor(language);
    engine_ = state ? std::make_unique<Engine>(state) : nullptr;
    Q_EMIT languageChanged();
    if (document_)
        startPass();
}

Scheduler* CodeHighlighter::scheduler() const
{
    return static_cast<Scheduler*>(scheduler_.data());
}

void CodeHighlighter::setScheduler(Scheduler* scheduler)
{
    if (scheduler_ == scheduler)
        return;
    scheduler_ = scheduler;
    Q_EMIT schedulerChanged();
}

QObject* CodeHighlighter::schedulerObject() const
{
    return scheduler_;
}

void CodeHighlighter::setSchedulerObject(QObject* scheduler)
{
    setScheduler(qobject_cast<Scheduler*>(scheduler));
}

bool CodeHighlighter::hasDefinition() const
{
    return engine_ != nullptr;
}

// Every line again, from the top; the first slice in this turn.
void CodeHighlighter::startPass()
{
    // Numbers left in the blocks by a previous engine may equal new ones by chance, so a pass must
    // not stop at a line that looks settled.
    passToEnd_ = true;
    resume_ = QTextCursor();
    openTurn();
    highlightFrom(document_->firstBlock(), 0);
}

// The first highlight of a turn opens it with a fresh budget; the turn ends when the event
// loop comes round, and whatever is left goes on then.
void CodeHighlighter::openTurn()
{
    if (turnOpen_)
        return;
    turnOpen_ = true;
    budget_ = sliceBudget_;
    if (Scheduler* scheduler = this->scheduler())
        scheduler->after(0, this, [this] { nextTurn(); });
    else
        QMetaObject::invokeMethod(this, &CodeHighlighter::nextTurn, Qt::QueuedConnection);
}

void CodeHighlighter::nextTurn()
{
    // With nothing left to do no new turn is opened, so an idle highlighter does not keep waking
    // the event loop.
    turnOpen_ = false;
    if (resume_.isNull() || !document_)
        return;
    openTurn();
    const QTextBlock block = resume_.block();
    const int until = resumeUntil_.isNull() ? 0 : resumeUntil_.position();
    resume_ = QTextCursor();
    resumeUntil_ = QTextCursor();
    highlightFrom(block, until);
}

void CodeHighlighter::onContentsChange(int position, int /*removed*/, int added)
{
    if (!document_)
        return;
    openTurn();
    // Positions count in the text after the edit. A pure deletion has added = 0, so only the line
    // at position must be done, and further lines follow if its end state changed.
    const int until = position + added;
    const auto reach = [this](QTextCursor& cursor, int position) {
        if (cursor.isNull())
            cursor = QTextCursor(document_);
        cursor.setPosition(std::clamp(std::max(position, cursor.position()), 0, document_->characterCount() - 1));
    };
    // Work waiting further up now runs through this edit too.
    if (!resume_.isNull() && resume_.position() <= position) {
        reach(resumeUntil_, until);
        return;
    }
    // Work waiting further down stays; the edit goes first.
    const QTextCursor pendingAt = std::exchange(resume_, QTextCursor());
    const QTextCursor pendingUntil = std::exchange(resumeUntil_, QTextCursor());
    // Switched off for the edit's own run, which would otherwise go on to the end of the document.
    const bool pass = std::exchange(passToEnd_, false);
    highlightFrom(document_->findBlock(position), until);
    if (pendingAt.isNull())
        return;
    passToEnd_ = pass;
    if (resume_.isNull()) {
        resume_ = pendingAt;
        resumeUntil_ = pendingUntil;
    } else {
        // Only one waiting point is kept, so the edit's run now has to reach into the pending
        // line. The + 1 does that: with that line at 500, a limit of 500 would let a settled run
        // stop just before it, and 501 takes it in.
        reach(resumeUntil_, std::max(pendingAt.position() + 1, pendingUntil.isNull() ? 0 : pendingUntil.position()));
    }
}

void CodeHighlighter::highlightFrom(QTextBlock block, int until)
{
    if (!block.isValid())
        return;
    const int from = block.position();
    int to = from;
    // A full budget takes any line, or one that costs more than a slice would wait for ever. With
    // 1000 per slice, a line of 1000 characters costs 1024 and runs only when the budget is
    // untouched, leaving it at -24.
    while (block.isValid()) {
        // A line that would overrun the slice waits for a turn of its own.
        if (budget_ <= 0 || (lineCostOf(block) > budget_ && budget_ < sliceBudget_)) {
            resume_ = QTextCursor(block);
            if (until > block.position()) {
                resumeUntil_ = QTextCursor(document_);
                resumeUntil_.setPosition(std::min(until, document_->characterCount() - 1));
            }
            break;
        }
        // A block never highlighted has userState -1 and highlightLine stores 0 or more, so a new
        // line never counts as settled and the run goes on to the line below it.
        const int before = block.userState();
        highlightLine(block);
        to = block.position() + block.length();
        const bool settled = block.userState() == before;
        block = block.next();
        // Past until, an unchanged end state means the next line would start as it did before, so
        // the run can stop. An opening comment mark, by contrast, changes the state of line after
        // line.
        if (settled && !passToEnd_ && (!block.isValid() || block.position() >= until))
            break;
    }
    if (resume_.isNull())
        passToEnd_ = false;
    // One notice for the whole slice: the layout walks the document once per notice.
    if (to > from)
        document_->markContentsDirty(from, to - from);
}

int CodeHighlighter::lineCostOf(const QTextBlock& block) const
{
    // The length of a block counts its paragraph separator, hence the - 1. A line of 40 characters
    // costs 64, so a slice of 1000 holds 15 such lines and the next waits; a line that is not
    // parsed costs only 24.
    const int characters = block.length() - 1;
    return engine_ && characters <= lineLengthCap ? characters + lineCost : lineCost;
}

void CodeHighlighter::highlightLine(QTextBlock& block)
{
    const QString text = block.text();
    const int previous = std::max(block.previous().isValid() ? block.previous().userState() : 0, 0);
    QList<QTextLayout::FormatRange> ranges;
    QTextLayout* layout = block.layout();
    // What an input method shows while composing stays as it set it.
    if (const int preedit = int(layout->preeditAreaText().size()); preedit > 0) {
        const int at = layout->preeditAreaPosition();
        for (const QTextLayout::FormatRange& range : layout->formats())
            if (range.start >= at && range.start + range.length <= at + preedit)
                ranges << range;
    }
    const auto finish = [&](int state) {
        block.setUserState(state);
        layout->setFormats(ranges);
    };
    budget_ -= lineCostOf(block);
    // A line that is not parsed passes its start state on, so a comment that was open before it is
    // still open after it.
    if (!engine_ || text.size() > lineLengthCap) {
        finish(previous);
        return;
    }
    engine_->restore(previous);
    engine_->tokens.clear();
    const QByteArray utf8 = text.toUtf8();
    try {
        engine_->highlighter.highlightParagraph(std::string(utf8.constData(), std::size_t(utf8.size())));
    } catch (...) {
        // The regex engine gives up on some inputs (too complex); the line stays plain and
        // the next line starts where this one did.
        ++failedLines_;
        engine_->tokens.clear();
        engine_->restore(previous);
        finish(previous);
        return;
    }
    // Byte offsets to UTF-16 offsets; the identity for ASCII lines.
    std::vector<int> offsets;
    if (utf8.size() != text.size()) {
        offsets.resize(std::size_t(utf8.size()) + 1);
        int unit = 0;
        for (qsizetype byte = 0; byte < utf8.size();) {
            const auto lead = uchar(utf8[byte]);
            // The lead byte tells the length of the character. For "é=1" the bytes map to 0, 0, 1,
            // 2 and the end to 3; a character of 4 bytes fills two UTF-16 units, a surrogate pair.
            const int bytes = lead < 0x80 ? 1 : lead < 0xE0 ? 2 : lead < 0xF0 ? 3 : 4;
            for (int k = 0; k < bytes && byte + k < utf8.size(); ++k)
                offsets[std::size_t(byte + k)] = unit;
            byte += bytes;
            unit += bytes == 4 ? 2 : 1;
        }
        offsets[std::size_t(utf8.size())] = unit;
    }
    const auto map = [&](int byte) {
        byte = std::clamp(byte, 0, int(utf8.size()));
        return offsets.empty() ? byte : offsets[std::size_t(byte)];
    };
    for (const Span& token : engine_->tokens) {
        const int start = map(token.start);
        const int length = map(token.start + token.length) - start;
        if (length > 0)
            ranges << QTextLayout::FormatRange{start, length, *token.format};
    }
    finish(engine_->remember());
}

} // namespace tarvik
