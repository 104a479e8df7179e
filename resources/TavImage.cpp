#include "resources/TavImage.h"

namespace tavui {

TavImage::~TavImage() = default;

} // namespace tavui
