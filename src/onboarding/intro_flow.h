#pragma once

#include "notch/interaction/intro_pager.h"
#include "ui-kit/motion/motion_value.h"

#include <QObject>
#include <QPointer>
#include <QStringList>
#include <QtQml/qqmlregistration.h>

namespace tarvik {

class UserDefaults;

// Ends the introduction on every display: the "intro" key turns false.
void finishIntro(UserDefaults& store);

// The animation of a page change: a short ease under reduce motion, else the look's spring.
Motion introPageMotion(bool reduceMotion, bool transluscent);

// How one intro view moves between its pages: the buttons' page changes (guarded so that a
// button of a page no longer current does nothing), the finish, and what the view's coming
// and going do to the pager and the look morph.
class IntroFlow : public QObject {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(QObject* pager READ pager WRITE setPager NOTIFY pagerChanged)
    Q_PROPERTY(QStringList steps READ steps WRITE setSteps NOTIFY stepsChanged)
    Q_PROPERTY(bool reduceMotion MEMBER reduceMotion_ NOTIFY reduceMotionChanged)
    Q_PROPERTY(bool transluscent MEMBER transluscent_ NOTIFY transluscentChanged)
    // What the view shows: "hello", "deck" or "tutorial".
    Q_PROPERTY(QString branch READ branch NOTIFY branchChanged)
public:
    explicit IntroFlow(QObject* parent = nullptr); // finishes in the installed store
    IntroFlow(UserDefaults* store, QObject* parent = nullptr);

    QObject* pager() const { return pager_; }
    void setPager(QObject* pager);
    QStringList steps() const { return steps_; }
    QString branch() const;
    void setSteps(const QStringList& steps);

    // "Get Started": on to the look page, unguarded.
    Q_INVOKABLE void getStarted();
    // The look page's Back.
    Q_INVOKABLE void backFromLook();
    // The forward button of the look page ("look") or of permission page `fromIndex`.
    Q_INVOKABLE void next(const QString& from, int fromIndex);
    // "Show Gestures".
    Q_INVOKABLE void showGestures();
    Q_INVOKABLE void finish();
    // The view came on screen and went.
    Q_INVOKABLE void appeared();
    Q_INVOKABLE void disappeared();

    // Goes to `target` only while `expected` is still the current page.
    void advance(const IntroPhase& target, const IntroPhase& expected);

Q_SIGNALS:
    void pagerChanged();
    void stepsChanged();
    void reduceMotionChanged();
    void transluscentChanged();
    void branchChanged();

private:
    Motion motion() const { return introPageMotion(reduceMotion_, transluscent_); }
    void updateBranch();

    UserDefaults* store_;
    QPointer<IntroPager> pager_;
    QMetaObject::Connection phaseLink_;
    QString shownBranch_ = QStringLiteral("hello"); // the branch without a pager
    QStringList steps_;
    bool reduceMotion_ = false;
    bool transluscent_ = true;
};

} // namespace tarvik
