// Hands the shell the Calibrate command of every resource view and the Check Sound Card
// command of the program.
#pragma once

void RegisterCalibrationCommands();
