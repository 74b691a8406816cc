/*
 * Builds the list of indices that blockingMap needs as its sequence; body is captured by
 * reference, which holds because the call blocks.
 */
#include "collection_utils.h"

#include <QtConcurrent/QtConcurrentMap>

#include <numeric>

namespace tarvik {

void concurrentPerform(std::size_t count, const std::function<void(std::size_t)>& body)
{
    std::vector<std::size_t> indices(count);
    std::iota(indices.begin(), indices.end(), std::size_t{0});
    QtConcurrent::blockingMap(indices, [&body](std::size_t i) { body(i); });
}

} // namespace tarvik
