#pragma once

#include <QHash>
#include <QSet>
#include <QString>
#include <QStringList>

#include <deque>
#include <utility>

namespace tarvik {

// Guesses the language of a code note from the keywords among its last words. The
// guess only moves when the text gives a strictly better reason than the current
// language has, so typing a blank or an unknown word never flips it.
class LanguageDetector {
public:
    static constexpr int analysisWindowSize = 100;
    // The backwards scan for the window stops here, so a keystroke costs the same in a
    // huge note and a note without blanks stays linear.
    static constexpr qsizetype maxScanCharacters = 32 * 1024;
    // Recent texts keep their first answer; the cache holds at most this many
    // characters in all, and a bigger text is not cached.
    static constexpr qsizetype cacheCharacterBudget = 64 * 1024;
    static constexpr std::size_t cacheEntryLimit = 16;

    static const QStringList& supportedLanguages();
    static const QHash<QString, QSet<QString>>& languageKeywords();
    static double weight(const QString& language);

    // `current` is the language held before the first guess (a note's stored one).
    explicit LanguageDetector(QString current = QStringLiteral("markdown"));

    QString detectLanguage(const QString& text);
    // The best language for a word list; none matched, or a tie that includes `current`,
    // gives `current`; other ties follow supportedLanguages.
    static QString scoreWords(const QList<QStringView>& words, const QString& current);

    QString currentLanguage() const { return current_; }
    const QStringList& lastAnalyzedWords() const { return lastAnalyzedWords_; }
    // Bytes of text the cache keeps alive.
    qsizetype cacheMemoryBytes() const { return cachedCharacters_ * qsizetype(sizeof(QChar)); }

    // The last window of at most analysisWindowSize words of `text`, in text order.
    static QList<QStringView> lastWords(QStringView text);

private:
    const QString* cached(const QString& text) const;
    void remember(const QString& text, const QString& language);

    QString current_;
    QStringList lastAnalyzedWords_;
    std::deque<std::pair<QString, QString>> cache_; // newest at the back
    qsizetype cachedCharacters_ = 0;
};

} // namespace tarvik
