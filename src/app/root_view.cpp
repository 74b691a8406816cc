/*
 * Ties one panel's environment, screen and introduction flag together. Construction passes the
 * screen's range and the model context to the environment, starts following the flag in the given
 * store and, when the environment has state, builds the panel's controller. Later changes to the
 * flag or the general settings lead to a new dynamic range, while a new screen updates only the
 * environment and the stored facts.
 */
#include "root_view.h"

#include "settings-model/model_container.h"
#include "app/utilities.h"
#include "panel/panel_environment.h"
#include "platform/services.h"
#include "notch/interaction/notch_view_model.h"
#include "settings-model/general_settings.h"
#include "settings-model/settings_keys.h"

#include <QScreen>

namespace tarvik {

RootViewLogic::RootViewLogic(PanelEnvironment& environment, const ScreenInfo& screen, UserDefaults& store,
                             NotchViewModel* viewModel, QObject* parent,
                             NotchViewController::Collaborators composition)
    : QObject(parent), environment_(&environment), viewModel_(viewModel), screen_(screen),
      intro_(introKey().read(store))
{
    // Ownership passes to this object, which deletes the view model as its child.
    viewModel_->setParent(this);
    environment_->setScreenSupportsEDR(screenSupportsEDR(screen_.edrHeadroom));
    // The content below works on this view's store, as every panel's does.
    environment_->setModelContext(modelContext());
    introKey().follow(
        this, [this](bool intro) { setIntro(intro); }, false, store);
    connect(environment_, &PanelEnvironment::generalSettingsChanged, this, &RootViewLogic::updateDynamicRange);
    // The connection reports only later changes, so the first range is worked out here.
    updateDynamicRange();
    if (TarvikState* state = environment.tarvik()) {
        if (!composition.scheduler)
            composition.scheduler = &scheduler();
        if (composition.screenFrame.isNull())
            composition.screenFrame = QRectF(screen.frame);
        // Reads the flag at each call, so the controller sees its later changes.
        if (!composition.introPending)
            composition.introPending = [this] { return intro_; };
        controller_ = new NotchViewController(*viewModel_, *state, environment, std::move(composition), this);
    }
}

RootViewLogic::~RootViewLogic() = default;

PanelEnvironment* RootViewLogic::environment() const
{
    return environment_;
}

RootViewLogic::DynamicRange RootViewLogic::allowedDynamicRange(bool transluscent, bool intro)
{
    return edrWanted(transluscent, intro) ? DynamicRange::high : DynamicRange::standard;
}

bool RootViewLogic::screenSupportsEDR(double maximumPotentialEDRValue)
{
    // A headroom of exactly 1.0 is standard range: 1.0 gives false, 1.5 gives true.
    return maximumPotentialEDRValue > 1.0;
}

QScreen* RootViewLogic::screen() const
{
    return screen_.screen;
}

void RootViewLogic::setScreen(const ScreenInfo& screen)
{
    // Compared before the stored copy is overwritten. New facts for the same QScreen reach the
    // environment without a signal from here.
    const bool qtScreenChanged = screen.screen != screen_.screen;
    screen_ = screen;
    if (environment_)
        environment_->setScreenSupportsEDR(screenSupportsEDR(screen_.edrHeadroom));
    if (qtScreenChanged)
        Q_EMIT screenChanged();
}

ModelContext* RootViewLogic::modelContext() const
{
    return &(modelContainer_ ? *modelContainer_ : sharedModelContainer()).mainContext();
}

void RootViewLogic::setIntro(bool intro)
{
    if (intro_ == intro)
        return;
    // Stored before anyone is told, since updateDynamicRange and the default introPending both
    // read this member.
    intro_ = intro;
    Q_EMIT introChanged();
    updateDynamicRange();
    if (controller_)
        controller_->recompute();
}

void RootViewLogic::updateDynamicRange()
{
    if (!environment_)
        return;
    const DynamicRange range = allowedDynamicRange(environment_->generalSettings().transluscent, intro_);
    if (range == allowedDynamicRange_)
        return;
    allowedDynamicRange_ = range;
    Q_EMIT allowedDynamicRangeChanged();
}

} // namespace tarvik
