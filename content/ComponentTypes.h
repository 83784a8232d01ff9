#pragma once

namespace content {

// Registers, once per process, the table of every component type that documents may use.
void RegisterComponentTypes();

}  // namespace content
