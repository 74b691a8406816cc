#pragma once

#include "glass/renderer/glass_slab.h"

#include <QObject>
#include <QtQml/qqmlregistration.h>

namespace tarvik {

// The slabs of a native glass surface for the size it is drawn at, handed to a glass
// backdrop by the view that owns them; `changed` asks the glass to fetch them again.
class GlassSlabSource : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("made by the views that own slabs")
public:
    using QObject::QObject;

    void setProvider(GlassSlabsProvider provider);
    // None for a size that is not finite and positive, or without a provider.
    std::vector<GlassSlab> slabs(double width, double height) const;

Q_SIGNALS:
    void changed();

private:
    GlassSlabsProvider provider_;
};

} // namespace tarvik
