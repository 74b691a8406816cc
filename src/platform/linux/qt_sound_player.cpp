#include "platform/linux/qt_sound_player.h"

#include "platform/linux/pulse/pulse_audio_output.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <QLoggingCategory>
#include <QSoundEffect>
#include <QUrl>

namespace tarvik::linux_platform {

namespace {

Q_LOGGING_CATEGORY(lcSoundTimers, "tarvik.timers", QtWarningMsg)

QUrl soundSource(const QString& name)
{
    if (name == QLatin1String("Glass"))
        return QUrl(QStringLiteral("qrc:/tarvik/sounds/Glass.wav"));
    return {};
}

} // namespace

QtSoundPlayer::QtSoundPlayer(std::function<bool()> socketExists) : socketExists_(std::move(socketExists))
{
    if (!socketExists_)
        socketExists_ = [] { return serverSocketExists(QProcessEnvironment::systemEnvironment()); };
}

QtSoundPlayer::~QtSoundPlayer()
{
    delete effect_.data();
}

bool QtSoundPlayer::serverSocketExists(const QProcessEnvironment& env)
{
    const QString socket = PulseAudioOutput::serverSocket({}, env);
    return !socket.isEmpty() && QFileInfo::exists(socket);
}

void QtSoundPlayer::play(const QString& name)
{
    const QUrl source = soundSource(name);
    if (source.isEmpty() || !QFileInfo::exists(QLatin1Char(':') + source.path()))
        return;
    if (!effect_ && !socketExists_()) {
        if (!warned_)
            qCWarning(lcSoundTimers) << "no sound server yet; the timer sound stays silent until one runs";
        warned_ = true;
        return;
    }
    if (!effect_) {
        // Owned by the application: a player that outlives it (a static) would otherwise free
        // the effect after the shared sample cache is gone, which never returns.
        effect_ = new QSoundEffect(QCoreApplication::instance());
        effect_->setSource(source);
    }
    if (effect_->status() == QSoundEffect::Loading) {
        // The first expiry plays as soon as the chime is read.
        QObject::connect(effect_, &QSoundEffect::statusChanged, effect_, [e = effect_] {
            if (e->status() == QSoundEffect::Ready)
                e->play();
        }, Qt::SingleShotConnection);
        return;
    }
    effect_->play();
}

} // namespace tarvik::linux_platform
