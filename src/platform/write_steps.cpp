/*
 * Holds one process-wide hook, empty until set, and calls it synchronously with each announced
 * step.
 */
#include "platform/write_steps.h"

#include <utility>

namespace platform {

namespace {
StepHook& hook() {
  static StepHook current;
  return current;
}
}  // namespace

void setStepHook(StepHook h) { hook() = std::move(h); }

void announceStep(const std::string& step) {
  if (hook()) hook()(step);
}

}  // namespace platform
