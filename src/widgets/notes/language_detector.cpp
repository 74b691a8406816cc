/*
 * Guesses the language of a text from the keywords among its last words. detectLanguage looks in
 * the cache first, then has lastWords cut a window from the end of the text and scoreWords count
 * the keywords in it, unless the window equals the one scored last. The member current_ carries
 * the answer from call to call: it wins a tie and stands when no keyword matches, so an answer can
 * depend on earlier texts. Bits, counts and the remaining ties follow the order of
 * supportedLanguages().
 */
#include "language_detector.h"

#include <algorithm>
#include <array>
#include <initializer_list>

namespace tarvik {

namespace {

// The keywords list does not own its elements; they live as long as the static table that is
// initialised with them.
struct LanguageTable {
    const char* name;
    std::initializer_list<const char*> keywords;
};

// Keywords with a blank ("GROUP BY") can never equal a word; they stay for fidelity.
const std::array<LanguageTable, 16>& keywordTable()
{
    // Words are compared whole and by case, punctuation included: "SELECT" counts for sql and
    // "select" for bash, while "if(" counts for none. A name here must also stand in
    // supportedLanguages(), or its bit below cannot be formed.
    static const std::array<LanguageTable, 16> table{{
        {"bash", {"if", "then", "else", "elif", "fi", "case", "esac", "for", "while", "until", "do", "done",
                  "in", "function", "time", "coproc", "select", "#!/bin/bash"}},
        {"c", {"auto", "break", "case", "char", "const", "continue", "default", "do", "double", "else", "enum",
               "extern", "float", "for", "goto", "if", "int", "long", "register", "return", "short", "signed",
               "sizeof", "static", "struct", "switch", "typedef", "union", "unsigned", "void", "volatile",
               "while"}},
        {"cpp", {"asm", "auto", "bool", "break", "case", "catch", "char", "class", "const", "continue",
                 "default", "delete", "do", "double", "else", "enum", "explicit", "export", "extern", "float",
                 "for", "friend", "goto", "if", "inline", "int", "long", "mutable", "namespace", "new",
                 "operator", "private", "protected", "public", "register", "return", "short", "signed",
                 "sizeof", "static", "struct", "switch", "template", "this", "throw", "try", "typedef",
                 "typeid", "typename", "union", "unsigned", "using", "virtual", "void", "volatile", "wchar_t",
                 "while"}},
        {"css", {"@import", "@media", "@font-face", "@keyframes", "animation", "background", "border",
                 "bottom", "color", "content", "cursor", "display", "flex", "font", "grid", "height", "left",
                 "margin", "padding", "position", "right", "top", "transform", "transition", "width",
                 "z-index", "body", "font-family", "background-color"}},
        {"http", {"GET", "POST", "PUT", "DELETE", "PATCH", "HEAD", "OPTIONS", "TRACE", "CONNECT", "HTTP/1.0",
                  "HTTP/1.1", "HTTP/2", "Host:", "User-Agent:", "Accept:", "Accept-Language:",
                  "Accept-Encoding:", "Content-Type:", "Content-Length:", "Authorization:", "Cookie:",
                  "Cache-Control:", "If-Modified-Since:", "If-None-Match:", "Origin:", "Referer:",
                  "X-Requested-With:", "X-Forwarded-For:"}},
        {"java", {"abstract", "assert", "boolean", "break", "byte", "case", "catch", "char", "class", "const",
                  "continue", "default", "do", "double", "else", "enum", "extends", "final", "finally",
                  "float", "for", "if", "implements", "import", "instanceof", "int", "interface", "long",
                  "native", "new", "package", "private", "protected", "public", "return", "short", "static",
                  "strictfp", "super", "switch", "synchronized", "this", "throw", "throws", "transient",
                  "try", "void", "volatile", "while"}},
        {"javascript", {"const", "let", "function", "async", "await", "break", "case", "catch", "class",
                        "continue", "debugger", "default", "delete", "do", "else", "export", "extends",
                        "finally", "for", "if", "import", "in", "instanceof", "new", "return", "super",
                        "switch", "this", "throw", "try", "typeof", "var", "void", "while", "with", "yield"}},
        {"json", {"{", "}", "[", "]", ":", ","}},
        {"markdown", {"#", "##", "###", "####", "#####", "######", "-", "*", ">", "```", "---", "===", "1.",
                      "2.", "3."}},
        {"makefile", {"ifeq", "ifneq", "ifdef", "ifndef", "else", "endif", "include", "define", "endef",
                      "override", "export", "unexport", "vpath", "sinclude", "-include", "PHONY", "SUFFIXES",
                      "DEFAULT", "PRECIOUS", "INTERMEDIATE", "SECONDARY", "SECONDEXPANSION",
                      "DELETE_ON_ERROR", "IGNORE", "LOW_RESOLUTION_TIME", "SILENT", "EXPORT_ALL_VARIABLES",
                      "NOTPARALLEL", "ONESHELL", "POSIX"}},
        {"objectivec", {"@interface", "@implementation", "@protocol", "@end", "@property", "@synthesize",
                        "@dynamic", "@class", "@public", "@protected", "@private", "@try", "@catch",
                        "@finally", "@throw", "@synchronized", "self", "super", "id", "nil", "YES", "NO",
                        "NSString", "NSArray", "NSDictionary", "NSNumber", "NSObject", "UIView",
                        "UIViewController"}},
        {"python", {"def", "import", "class", "elif", "lambda", "and", "as", "assert", "async", "await",
                    "break", "continue", "del", "else", "except", "finally", "for", "from", "global", "if",
                    "in", "is", "nonlocal", "not", "or", "pass", "raise", "return", "try", "while", "with",
                    "yield"}},
        {"php", {"abstract", "and", "array", "as", "break", "callable", "case", "catch", "class", "clone",
                 "const", "continue", "declare", "default", "die", "do", "echo", "else", "elseif", "empty",
                 "enddeclare", "endfor", "endforeach", "endif", "endswitch", "endwhile", "eval", "exit",
                 "extends", "final", "finally", "fn", "for", "foreach", "function", "global", "goto", "if",
                 "implements", "include", "include_once", "instanceof", "insteadof", "interface", "isset",
                 "list", "namespace", "new", "or", "print", "private", "protected", "public", "require",
                 "require_once", "return", "static", "switch", "throw", "trait", "try", "unset", "use", "var",
                 "while", "xor", "yield"}},
        {"ruby", {"alias", "and", "begin", "break", "case", "class", "def", "defined?", "do", "else", "elsif",
                  "end", "ensure", "false", "for", "if", "in", "module", "next", "nil", "not", "or", "redo",
                  "rescue", "retry", "return", "self", "super", "then", "true", "undef", "unless", "until",
                  "when", "while", "yield"}},
        {"sql", {"SELECT", "FROM", "WHERE", "INSERT", "UPDATE", "DELETE", "CREATE", "ALTER", "DROP", "TABLE",
                 "INDEX", "VIEW", "TRIGGER", "PROCEDURE", "FUNCTION", "DATABASE", "SCHEMA", "GRANT",
                 "REVOKE", "COMMIT", "ROLLBACK", "TRANSACTION", "JOIN", "UNION", "GROUP BY", "HAVING",
                 "ORDER BY", "LIMIT", "OFFSET", "DISTINCT", "AS", "IN", "BETWEEN", "LIKE", "IS NULL",
                 "IS NOT NULL", "AND", "OR", "NOT"}},
        {"swift", {"func", "let", "var", "guard", "defer", "if", "else", "switch", "case", "enum", "struct",
                   "class", "protocol", "extension", "import", "typealias", "associatedtype", "init",
                   "deinit", "self", "super", "subscript", "convenience", "override", "mutating", "final",
                   "open", "public", "internal", "fileprivate", "private", "static", "throws", "rethrows",
                   "try", "catch", "as", "is", "nil", "true", "false", "where", "Int", "Double", "CGFloat",
                   "@State", "@Observable", "@Environment", "\\.", "VStack", "HStack", "Button", "Text",
                   ".padding", "View", ".background", ".frame"}},
    }};
    return table;
}

// Word -> the languages (bits in supportedLanguages order) that list it.
const QHash<QString, quint32>& languagesByWord()
{
    static const QHash<QString, quint32> index = [] {
        QHash<QString, quint32> byWord;
        const QStringList& names = LanguageDetector::supportedLanguages();
        for (const auto& [name, keywords] : keywordTable()) {
            // The position of the name is the bit number. "def" is listed by python (11) and ruby
            // (13), so its mask becomes 2048 + 8192 = 10240. A quint32 has room for 32 languages.
            const quint32 bit = 1u << names.indexOf(QLatin1String(name));
            for (const char* keyword : keywords)
                byWord[QString::fromUtf8(keyword)] |= bit;
        }
        return byWord;
    }();
    return index;
}

} // namespace

// The order is part of the contract: the position of a name is its bit in the index and its slot
// in the counts, and the earlier name wins a tie that the current language is not in. A name added
// here also needs a table entry and a larger array size in keywordTable() and in scoreWords.
const QStringList& LanguageDetector::supportedLanguages()
{
    static const QStringList names{"bash", "c", "cpp", "css", "http", "java", "javascript", "json",
                                   "markdown", "makefile", "objectivec", "python", "php", "ruby", "sql",
                                   "swift"};
    return names;
}

// The same table as one set of keywords for each language. Scoring does not use it; it reads
// languagesByWord().
const QHash<QString, QSet<QString>>& LanguageDetector::languageKeywords()
{
    static const QHash<QString, QSet<QString>> table = [] {
        QHash<QString, QSet<QString>> byLanguage;
        for (const auto& [name, keywords] : keywordTable()) {
            QSet<QString>& set = byLanguage[QString::fromLatin1(name)];
            for (const char* keyword : keywords)
                set.insert(QString::fromUtf8(keyword));
        }
        return byLanguage;
    }();
    return table;
}

// The json keywords are single punctuation marks that turn up in other languages too. At most 6
// different ones can count, which makes 0.6, less than the 1.5 of one keyword elsewhere, so json
// wins only when no other language has a match.
double LanguageDetector::weight(const QString& language)
{
    return language == u"json" ? 0.1 : 1.5;
}

LanguageDetector::LanguageDetector(QString current) : current_(std::move(current)) {}

// Collects words from the end backwards, so the cost depends on the two limits and not on the
// length of the text. The views point into the caller's text and are valid only as long as it is.
QList<QStringView> LanguageDetector::lastWords(QStringView text)
{
    QList<QStringView> words;
    const qsizetype stop = std::max<qsizetype>(0, text.size() - maxScanCharacters);
    qsizetype end = text.size();
    while (end > stop && words.size() < analysisWindowSize) {
        while (end > stop && text[end - 1].isSpace())
            --end;
        qsizetype begin = end;
        while (begin > stop && !text[begin - 1].isSpace())
            --begin;
        // After the blanks are skipped, an empty word means the scan has reached its limit.
        if (begin == end)
            break;
        // A word cut by the scan limit is not a word of the text.
        if (begin == stop && stop > 0 && !text[stop - 1].isSpace())
            break;
        words.append(text.sliced(begin, end - begin));
        end = begin;
    }
    std::reverse(words.begin(), words.end());
    return words;
}

// Scores a language by weight times the number of different words it lists. For "def run end",
// ruby has two hits and 3.0, python one and 1.5, so ruby wins; without any hit the current
// language stays.
QString LanguageDetector::scoreWords(const QList<QStringView>& words, const QString& current)
{
    const QStringList& names = supportedLanguages();
    if (words.isEmpty())
        return current;
    // A word repeated many times counts once, so a row of "if" lines cannot outweigh two different
    // keywords. std::unique only drops neighbours, hence the sort.
    QList<QStringView> distinct = words;
    std::sort(distinct.begin(), distinct.end());
    distinct.erase(std::unique(distinct.begin(), distinct.end()), distinct.end());

    std::array<int, 16> counts{};
    const QHash<QString, quint32>& index = languagesByWord();
    for (QStringView word : distinct) {
        const auto it = index.constFind(word.toString());
        if (it == index.constEnd())
            continue;
        for (int i = 0; i < names.size(); ++i)
            counts[std::size_t(i)] += (*it >> i) & 1u;
    }
    // Every score shares the divisor N, so the order of weight × count is the order of
    // the scores.
    double best = 0;
    for (int i = 0; i < names.size(); ++i)
        best = std::max(best, weight(names[i]) * counts[std::size_t(i)]);
    if (best <= 0)
        return current;
    const int currentIndex = names.indexOf(current);
    // Keeps the answer from flipping on a tie. For "if else", python stays if it is current; if no
    // language with two hits is, bash comes out as the first in the list. Comparing doubles with
    // == works, as best is one of these very products.
    if (currentIndex >= 0 && weight(current) * counts[std::size_t(currentIndex)] == best)
        return current;
    for (int i = 0; i < names.size(); ++i)
        if (weight(names[i]) * counts[std::size_t(i)] == best)
            return names[i];
    return current;
}

// Returns a pointer into the cache, or null on a miss; it is valid only until remember() changes
// the cache.
const QString* LanguageDetector::cached(const QString& text) const
{
    for (const auto& [cachedText, language] : cache_)
        if (cachedText.size() == text.size() && cachedText == text)
            return &language;
    return nullptr;
}

void LanguageDetector::remember(const QString& text, const QString& language)
{
    // A text larger than the whole budget would empty the cache and still not fit.
    if (text.size() > cacheCharacterBudget)
        return;
    // The oldest entries leave first; a hit does not move an entry back, so this is order of
    // arrival, not of use.
    while (!cache_.empty()
           && (cache_.size() >= cacheEntryLimit || cachedCharacters_ + text.size() > cacheCharacterBudget)) {
        // Subtracted before the pop, while the entry still exists, so that cachedCharacters_ stays
        // the sum of the stored text sizes.
        cachedCharacters_ -= cache_.front().first.size();
        cache_.pop_front();
    }
    cache_.emplace_back(text, language);
    cachedCharacters_ += text.size();
}

QString LanguageDetector::detectLanguage(const QString& text)
{
    if (const QString* answer = cached(text)) {
        current_ = *answer;
        return current_;
    }
    const QList<QStringView> window = lastWords(text);
    // The sizes are compared first because this form of std::equal reads as many words from the
    // saved list as the window has, and would run past the end of a shorter one.
    const bool sameWindow = window.size() == lastAnalyzedWords_.size()
        && std::equal(window.begin(), window.end(), lastAnalyzedWords_.begin());
    if (!sameWindow) {
        current_ = scoreWords(window, current_);
        lastAnalyzedWords_.clear();
        lastAnalyzedWords_.reserve(window.size());
        // Copied to strings, as the views point into text, which may be gone by the next call.
        for (QStringView word : window)
            lastAnalyzedWords_.append(word.toString());
    }
    remember(text, current_);
    return current_;
}

} // namespace tarvik
