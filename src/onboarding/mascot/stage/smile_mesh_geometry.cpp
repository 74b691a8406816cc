/*
 * Packs a tube mesh into the vertex and index buffers that Qt Quick 3D draws, six floats a vertex:
 * the position, then the normal, 24 bytes in all. Each setMesh() call rebuilds buffers, bounds and
 * attributes from scratch, so one object can take new meshes again and again while the models
 * bound to it stay as they are.
 */
#include "onboarding/mascot/stage/smile_mesh_geometry.h"

#include <QVector3D>

#include <limits>

namespace tarvik {

// Starts with the placeholder triangle, so a model can bind to the geometry before its mesh is
// built.
SmileMeshGeometry::SmileMeshGeometry(QQuick3DObject* parent) : QQuick3DGeometry(parent)
{
    setMesh({});
}

void SmileMeshGeometry::setMesh(const TubeMesh::Mesh& mesh)
{
    // Drops the attributes as well as the data; without it each rebuild would add three more.
    clear();
    setPrimitiveType(PrimitiveType::Triangles);
    const qsizetype n = qsizetype(mesh.positions.size());
    constexpr int stride = 6 * sizeof(float);
    // The loop below reads both arrays with one index, so normals that don't pair with the
    // positions count as no mesh.
    empty_ = mesh.indices.empty() || mesh.normals.size() != mesh.positions.size();
    if (empty_) {
        // The renderer takes no empty buffers: one triangle of no area draws nothing.
        setVertexData(QByteArray(3 * stride, 0));
        setIndexData(QByteArray(3 * sizeof(std::uint32_t), 0));
        setStride(stride);
        setBounds(QVector3D(), QVector3D());
        addAttribute(Attribute::PositionSemantic, 0, Attribute::F32Type);
        addAttribute(Attribute::NormalSemantic, 3 * sizeof(float), Attribute::F32Type);
        addAttribute(Attribute::IndexSemantic, 0, Attribute::U32Type);
        update();
        return;
    }
    QByteArray vertices(n * stride, Qt::Uninitialized);
    auto* out = reinterpret_cast<float*>(vertices.data());
    constexpr float inf = std::numeric_limits<float>::infinity();
    // Inverted corners: the first vertex replaces both.
    QVector3D lo(inf, inf, inf), hi(-inf, -inf, -inf);
    for (qsizetype i = 0; i < n; ++i) {
        const auto& p = mesh.positions[std::size_t(i)];
        const auto& q = mesh.normals[std::size_t(i)];
        *out++ = p.x; *out++ = p.y; *out++ = p.z;
        *out++ = q.x; *out++ = q.y; *out++ = q.z;
        lo = QVector3D(std::min(lo.x(), p.x), std::min(lo.y(), p.y), std::min(lo.z(), p.z));
        hi = QVector3D(std::max(hi.x(), p.x), std::max(hi.y(), p.y), std::max(hi.z(), p.z));
    }
    setVertexData(vertices);
    setIndexData(QByteArray(reinterpret_cast<const char*>(mesh.indices.data()),
                            qsizetype(mesh.indices.size() * sizeof(std::uint32_t))));
    setStride(stride);
    setBounds(lo, hi);
    addAttribute(Attribute::PositionSemantic, 0, Attribute::F32Type);
    addAttribute(Attribute::NormalSemantic, 3 * sizeof(float), Attribute::F32Type);
    addAttribute(Attribute::IndexSemantic, 0, Attribute::U32Type);
    update();
}

} // namespace tarvik
