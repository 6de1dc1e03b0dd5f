#pragma once

// Registers the windows of the parameter choices (see generator/ParametrosSelecao.h for their kinds and
// what each hands back). Needs the database context (Tdm).
void registraParametros();
