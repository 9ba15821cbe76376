// Registration of the network subsystem's persistent classes.
#pragma once

void RegisterNetworkClasses();
