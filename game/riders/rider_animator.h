#pragma once
// Which of a rider's two animators a call drives: the rider's own or its horse's.

namespace riderduel {

enum class RiderAnimator { Horse, Human };

}  // namespace riderduel
