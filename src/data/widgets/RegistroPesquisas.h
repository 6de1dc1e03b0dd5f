#pragma once

// Registers the lookup windows (see data/Pesquisas.h for their kinds, what each takes and hands back).
// A window closed without choosing returns confirmed = false. Needs the database context (Tdm).
void registraPesquisas();
