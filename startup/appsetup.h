#pragma once

// Ties the application state to the layers above it: the model's services, the application's
// panel and layer selections, and the fourteen tools bound in the tool handle. Done once, right
// after the application is first built; later calls do nothing.
namespace AppSetup {
void install();
}
