#pragma once

class Tdm;

// Fixes the program-wide revenue level: the municipality's NIVEL_RECEITA under the public-sector chart,
// otherwise 8 or 7 levels as the state's rules say. Returns the level it kept.
int defineNivelReceita(Tdm& dm);
