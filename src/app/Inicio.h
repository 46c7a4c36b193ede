#pragma once

// The start-up of the program: the login window (modal), then the main window,
// the hidden connection-notice dialog and the data modules, then the message
// loop. Returns the process exit code.
int IniciaPrograma();
