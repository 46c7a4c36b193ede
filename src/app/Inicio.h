#pragma once

// The start-up of the program: the login window (modal), then the main window,
// the hidden connection-notice dialog and the data modules, then the message
// loop. Returns the process exit code: 0 for a normal end (also Sair on the login
// window), 1 when a start-up step ended the program (connection failure, missing
// connection INI, failed update check, too many failed logins).
int IniciaPrograma();
