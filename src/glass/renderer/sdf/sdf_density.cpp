/*
 * Lowers a moving outline's bake density just enough that the area of its outset field times the
 * density squared stays within kMovingPixels.
 */
#include "glass/renderer/sdf/sdf_density.h"

#include <algorithm>
#include <cmath>

namespace tarvik::sdf_density {

double movingScale(const SDFBakeRequest& request)
{
    const double m = request.zeroValueDistance;
    const double area = (request.size.width() + 2 * m) * (request.size.height() + 2 * m);
    if (!std::isfinite(area) || !(area > 0) || !(request.scale > 0))
        return request.scale;
    // An area of 400 x 300 gives sqrt(300000 / 120000), about 1.58 px/pt.
    return std::min(request.scale, std::sqrt(kMovingPixels / area));
}

} // namespace tarvik::sdf_density
