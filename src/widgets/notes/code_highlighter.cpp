#include "code_highlighter.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QLoggingCategory>
#include <QQuickTextDocument>

#include <srchilite/formatter.h>
#include <srchilite/formattermanager.h>
#include <srchilite/formatterparams.h>
#include <srchilite/highlightstate.h>
#include <srchilite/langdefmanager.h>
#include <srchilite/regexrulefactory.h>
#include <srchilite/sourcehighlighter.h>

#include <map>
#include <vector>

Q_LOGGING_CATEGORY(lcCodeHighlighter, "tarvik.notes.highlight")

namespace tarvik {

namespace {

constexpr const char* systemDefinitions = "/usr/share/source-highlight";

// Our own definitions: beside the binary, else in the source tree of a build.
QString ownDefinitionDir()
{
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

struct Token {
    int start;
    int length;
    const QTextCharFormat* format;
};

class RecordingFormatter final : public srchilite::Formatter {
public:
    RecordingFormatter(std::vector<Token>& tokens, const QTextCharFormat* format)
        : tokens_(tokens), format_(format)
    {
    }
    void format(const std::string& s, const srchilite::FormatterParams* params) override
    {
        if (format_ && params && params->start >= 0 && !s.empty())
            tokens_.push_back({params->start, int(s.size()), format_});
    }

private:
    std::vector<Token>& tokens_;
    const QTextCharFormat* format_;
};

srchilite::LangDefManager& langDefManager()
{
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
        highlighter.setOptimize(false);
    }

    // Line states are kept once per distinct (state, stack) and named by index + 1.
    int remember()
    {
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
    std::vector<Token> tokens;
    srchilite::FormatterManager formatters;
    srchilite::FormatterParams params;
    srchilite::SourceHighlighter highlighter;
    std::vector<std::pair<srchilite::HighlightStatePtr, std::vector<srchilite::HighlightStatePtr>>> snapshots;
    std::map<std::vector<const void*>, int> ids;
};

CodeHighlighter::CodeHighlighter(QObject* parent) : QSyntaxHighlighter(parent) {}

CodeHighlighter::~CodeHighlighter() = default;

void CodeHighlighter::setTextDocument(QQuickTextDocument* document)
{
    if (quickDocument_ == document)
        return;
    quickDocument_ = document;
    setDocument(document ? document->textDocument() : nullptr);
    Q_EMIT textDocumentChanged();
}

void CodeHighlighter::setLanguage(const QString& language)
{
    if (language_ == language)
        return;
    language_ = language;
    const srchilite::HighlightStatePtr state = mainStateFor(language);
    engine_ = state ? std::make_unique<Engine>(state) : nullptr;
    Q_EMIT languageChanged();
    if (document())
        rehighlight();
}

bool CodeHighlighter::hasDefinition() const
{
    return engine_ != nullptr;
}

void CodeHighlighter::highlightBlock(const QString& text)
{
    const int previous = previousBlockState();
    if (!engine_ || text.size() > lineLengthCap) {
        setCurrentBlockState(std::max(previous, 0));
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
        setCurrentBlockState(std::max(previous, 0));
        return;
    }
    // Byte offsets to UTF-16 offsets; the identity for ASCII lines.
    std::vector<int> offsets;
    if (utf8.size() != text.size()) {
        offsets.resize(std::size_t(utf8.size()) + 1);
        int unit = 0;
        for (qsizetype byte = 0; byte < utf8.size();) {
            const auto lead = uchar(utf8[byte]);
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
    for (const Token& token : engine_->tokens) {
        const int from = map(token.start);
        setFormat(from, map(token.start + token.length) - from, *token.format);
    }
    setCurrentBlockState(engine_->remember());
}

} // namespace tarvik
