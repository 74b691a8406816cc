#pragma once

#include "notch/view/notch_view_controller.h"
#include "platform/screen_provider.h"

#include <QObject>
#include <QPointer>
#include <QtQml/qqmlregistration.h>

class QScreen;

namespace tarvik {

class ModelContainer;
class ModelContext;
class NotchViewModel;
class PanelEnvironment;
class UserDefaults;

// The rules of a panel's root view: its one pointer model, the object store its views
// use, and whether the panel may draw in extended dynamic range.
class RootViewLogic : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("made by the display kit")
    Q_MOC_INCLUDE("settings-model/model_container.h")
    Q_MOC_INCLUDE("panel/panel_environment.h")
    Q_MOC_INCLUDE("notch/interaction/notch_view_model.h")
    Q_PROPERTY(tarvik::PanelEnvironment* environment READ environment CONSTANT)
    Q_PROPERTY(tarvik::NotchViewModel* viewModel READ viewModel CONSTANT)
    Q_PROPERTY(QScreen* screen READ screen NOTIFY screenChanged)
    Q_PROPERTY(bool intro READ intro NOTIFY introChanged)
    Q_PROPERTY(tarvik::RootViewLogic::DynamicRange allowedDynamicRange READ allowedDynamicRange NOTIFY
                   allowedDynamicRangeChanged)
    Q_PROPERTY(tarvik::ModelContext* modelContext READ modelContext CONSTANT)
    Q_PROPERTY(tarvik::NotchViewController* controller READ controller CONSTANT)
public:
    enum class DynamicRange { standard, high };
    Q_ENUM(DynamicRange)

    // Sets the environment's `screenSupportsEDR` from `screen`; follows the "intro" key
    // in `store`. Takes `viewModel`, the panel's pointer model, for its whole life.
    // `composition` gives the panel's controller what it reads beyond the environment;
    // the scheduler, the screen's frame and the pending introduction are filled in when left unset.
    RootViewLogic(PanelEnvironment& environment, const ScreenInfo& screen, UserDefaults& store,
                  NotchViewModel* viewModel, QObject* parent = nullptr,
                  NotchViewController::Collaborators composition = {});
    ~RootViewLogic() override;

    // High while the liquid-glass look is on or the introduction is still to be shown.
    static DynamicRange allowedDynamicRange(bool transluscent, bool intro);
    // Whether a screen with this maximum potential extended-dynamic-range component
    // value can show more than standard range.
    static bool screenSupportsEDR(double maximumPotentialEDRValue);

    PanelEnvironment* environment() const;
    // Made with the panel's root view and kept for the panel's whole life.
    NotchViewModel* viewModel() const { return viewModel_; }
    // The panel's composition, made with the root view; none while the environment has no state.
    NotchViewController* controller() const { return controller_; }
    QScreen* screen() const;
    bool intro() const { return intro_; }
    DynamicRange allowedDynamicRange() const { return allowedDynamicRange_; }

    // Re-reads the screen's facts.
    void setScreen(const ScreenInfo& screen);

    // The object store of the panel's views: the process's shared container unless one
    // is given before the first read.
    void setModelContainer(ModelContainer* container) { modelContainer_ = container; }
    ModelContext* modelContext() const;

Q_SIGNALS:
    void screenChanged();
    void introChanged();
    void allowedDynamicRangeChanged();

private:
    void setIntro(bool intro);
    void updateDynamicRange();

    QPointer<PanelEnvironment> environment_;
    NotchViewModel* viewModel_;
    NotchViewController* controller_ = nullptr;
    ScreenInfo screen_;
    bool intro_ = true;
    DynamicRange allowedDynamicRange_ = DynamicRange::standard;
    ModelContainer* modelContainer_ = nullptr;
};

} // namespace tarvik
