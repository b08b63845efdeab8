#pragma once

namespace crayonia {

// The app's entry: prepares the services the first screen needs and hands the
// application root to the UI engine. Returns as soon as the root is handed over.
void main();

}  // namespace crayonia
