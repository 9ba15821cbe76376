// Registration of the datasets subsystem's persistent classes.
#pragma once

void RegisterDatasetClasses();
