#include "geometry/TriangleInput.h"

namespace orv {

TriangleVertices TriangleInput;

} // namespace orv
