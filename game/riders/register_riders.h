#pragma once
// Makes the components of the riders known to templates under their class names. Call before
// any template is parsed.

namespace riderduel {

void RegisterRiderComponents();

}  // namespace riderduel
