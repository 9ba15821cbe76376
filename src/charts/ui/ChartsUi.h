// The charts' windows, registered by the program's start-up: the chart view for chart
// resources, the readout window of the location bar, the chart property sheet and the font
// dialog behind the model's hooks.
#pragma once

void RegisterChartsUi();
