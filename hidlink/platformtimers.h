#pragma once

// Stops the timer thread and forgets every timer (the layer's deinit).
void platformStopTimers();
