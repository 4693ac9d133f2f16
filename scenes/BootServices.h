#pragma once
// The boot scene's objects of the backend SDK, telemetry, notifications, ads and features.

namespace scenes {

void BuildBootServices();

}  // namespace scenes
