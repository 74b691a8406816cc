#pragma once

#include "notch/interaction/intro_pager.h"

#include <QEasingCurve>
#include <QList>
#include <QObject>
#include <QPointer>
#include <QSizeF>
#include <QString>
#include <QVariantList>
#include <QtQml/qqmlregistration.h>

#include <optional>

class QJSEngine;
class QQmlEngine;

namespace tarvik {

namespace intro {

// The fixed size of a deck page: the completion page is smaller.
QSizeF pageSize(IntroPhase::Kind kind);

struct DeckPage {
    int index = 0;
    double presence = 1.0;
    double offset = 0.0;
    bool takesClicks = false;
    bool operator==(const DeckPage&) const = default;
};

// Where the deck's pages stand at one moment of a swipe or page change.
struct DeckLayout {
    QSizeF frame;
    double slide = 0.0;       // how far a page travels in a transition
    bool sliding = false;     // a transition is on stage
    QList<DeckPage> pages;    // the pages on stage
    double rubberBand = 0.0;
    double squash = 1.0;      // horizontal scale of the deck under the rubber band
    double dotsPosition = 0.0;
    int dotsCount = 0;
    bool operator==(const DeckLayout&) const = default;
};

struct DeckInputs {
    QList<IntroPhase> pages;
    int current = -1;                          // the phase's index in `pages`; -1 outside
    std::optional<IntroPager::Pair> pair;
    double progress = 0.0;
    double edgeOffset = 0.0;
    bool reduceMotion = false;
};
DeckLayout deckLayout(const DeckInputs& in);

// One page dot at a fractional page position.
struct Dot {
    double width = 5.0;
    double opacity = 0.18;
    bool operator==(const Dot&) const = default;
};
Dot dot(double position, int i);
// The whole row fades out as the position moves one page past the last dot.
double dotsOpacity(double position, int count);
// The step the dots tell, counted from 1, and its label.
int dotsStep(double position, int count);
QString dotsLabel(double position, int count);

// Smoothstep of the presence clamped to 0 ... 1: a sliding page's opacity.
double slideOpacity(double presence);

} // namespace intro

// One intro view's page deck as the pager presents it now.
class IntroDeck : public QObject {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(QObject* pager READ pager WRITE setPager NOTIFY pagerChanged)
    Q_PROPERTY(bool reduceMotion READ reduceMotion WRITE setReduceMotion NOTIFY reduceMotionChanged)
    Q_PROPERTY(double frameWidth READ frameWidth NOTIFY layoutChanged)
    Q_PROPERTY(double frameHeight READ frameHeight NOTIFY layoutChanged)
    Q_PROPERTY(bool sliding READ sliding NOTIFY layoutChanged)
    Q_PROPERTY(double rubberBand READ rubberBand NOTIFY layoutChanged)
    Q_PROPERTY(double squash READ squash NOTIFY layoutChanged)
    Q_PROPERTY(double dotsPosition READ dotsPosition NOTIFY layoutChanged)
    Q_PROPERTY(int dotsCount READ dotsCount NOTIFY layoutChanged)
    // One entry per deck page: null when off stage, else its offset, opacity and whether it
    // takes clicks.
    Q_PROPERTY(QVariantList stage READ stage NOTIFY layoutChanged)
public:
    explicit IntroDeck(QObject* parent = nullptr);

    QObject* pager() const { return pager_; }
    void setPager(QObject* pager);
    bool reduceMotion() const { return reduceMotion_; }
    void setReduceMotion(bool on);

    const intro::DeckLayout& layout() const { return layout_; }
    double frameWidth() const { return layout_.frame.width(); }
    double frameHeight() const { return layout_.frame.height(); }
    bool sliding() const { return layout_.sliding; }
    double rubberBand() const { return layout_.rubberBand; }
    double squash() const { return layout_.squash; }
    double dotsPosition() const { return layout_.dotsPosition; }
    int dotsCount() const { return layout_.dotsCount; }
    QVariantList stage() const;

    // Deck page `i`: whether it is on stage, and how.
    // "look", "permission" or "done" for deck page `i`.
    Q_INVOKABLE QString pageName(int i) const;
    Q_INVOKABLE bool onStage(int i) const;
    Q_INVOKABLE double offset(int i) const;
    Q_INVOKABLE double opacity(int i) const;
    Q_INVOKABLE bool takesClicks(int i) const;

Q_SIGNALS:
    void pagerChanged();
    void reduceMotionChanged();
    void layoutChanged();

private:
    void update();
    const intro::DeckPage* find(int i) const;

    QPointer<IntroPager> pager_;
    bool reduceMotion_ = false;
    intro::DeckLayout layout_;
    QList<QMetaObject::Connection> links_;
};

// The introduction's pure rules for its views.
class IntroRules : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON
public:
    static IntroRules* create(QQmlEngine*, QJSEngine*);

    Q_INVOKABLE double dotWidth(double position, int i) const { return intro::dot(position, i).width; }
    Q_INVOKABLE double dotOpacity(double position, int i) const { return intro::dot(position, i).opacity; }
    // Starts a loaded player on its first frame after the one shown (a fresh player can
    // stall on frame 0), once or looping as the player says.
    Q_INVOKABLE void play(QObject* player) const;
    // Plays a loaded player once, from its start to the middle of its frames.
    Q_INVOKABLE void playHalf(QObject* player) const;
    Q_INVOKABLE double dotsOpacity(double position, int count) const { return intro::dotsOpacity(position, count); }
    Q_INVOKABLE QString dotsLabel(double position, int count) const { return intro::dotsLabel(position, count); }

    // The page animation for views: under reduce motion a 0.2 s ease-in-out, else the
    // look's spring, as an easing over its duration.
    Q_INVOKABLE QEasingCurve pageEasing(bool reduceMotion, bool transluscent) const;
    Q_INVOKABLE int pageDuration(bool reduceMotion, bool transluscent) const;
    // An easing that follows any spring of the given response and damping exactly.
    Q_INVOKABLE QEasingCurve springEasing(double response, double damping) const;
    Q_INVOKABLE int springDuration(double response, double damping) const;

private:
    using QObject::QObject;
};

} // namespace tarvik
