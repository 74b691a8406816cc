#pragma once

#include "onboarding/mascot/tube_mesh.h"

#include <QQuick3DGeometry>

namespace tarvik {

// A tube mesh as Qt Quick 3D geometry: float positions and normals, 32-bit indices.
class SmileMeshGeometry : public QQuick3DGeometry {
    Q_OBJECT
public:
    explicit SmileMeshGeometry(QQuick3DObject* parent = nullptr);
    void setMesh(const TubeMesh::Mesh& mesh);
    bool isEmpty() const { return empty_; }

private:
    bool empty_ = true;
};

} // namespace tarvik
