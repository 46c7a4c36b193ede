#pragma once

#include <cstdint>

// The program's pseudo-random numbers. The generator is seeded once when the
// program starts (IniciaGeradorAleatorio without a seed), so that the numbers
// differ from run to run; tests seed it with a value of their own.
void IniciaGeradorAleatorio();
void IniciaGeradorAleatorio(std::uint32_t semente);
// A number from 0 to limite - 1 (0 when limite is below 1).
int Aleatorio(int limite);
