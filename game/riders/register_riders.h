#pragma once
// Makes the components of the riders known to templates under their class names, and names the
// layers they use ("TargetObject" 8, "Wall" 9, "Enemy" 10 unless already named). Call before any
// template is parsed.

namespace riderduel {

void RegisterRiderComponents();

}  // namespace riderduel
