#pragma once
// The steps of a change to an image file and of the opening of an image a
// changer has listed, named so that a test can step in at each: stop the
// program there as a kill would, or change the folder there as someone who
// may write it would. Nothing steps in unless a test asked to.

#include <functional>
#include <string>

namespace platform {

/// Called with the step about to be taken ("copy", "patch", "sync", "link",
/// "rename", "write", "open NAME", ...).
using StepHook = std::function<void(const std::string& step)>;

/// Sets the hook (an empty one for none); for tests.
void setStepHook(StepHook hook);

/// Announces a step to the hook, if any.
void announceStep(const std::string& step);

}  // namespace platform
