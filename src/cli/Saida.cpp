#include "cli/Saida.h"

#include <cstdio>

#include "platform/core/Outcomes.h"
#include "platform/db/DbError.h"

int executa(const std::function<int()>& command) {
  try {
    return command();
  } catch (const ProgramEnd&) {
    return ErroDeDados;  // its message was shown already
  } catch (const OperationAborted&) {
    return Recusado;
  } catch (const DatabaseError& e) {
    std::fprintf(stderr, "Erro na Base de Dados: %s\n", qUtf8Printable(e.serverText()));
    return ErroDeDados;
  } catch (const AppError& e) {
    std::fprintf(stderr, "Erro: %s\n", qUtf8Printable(e.message()));
    return ErroDeDados;
  } catch (const std::exception& e) {
    std::fprintf(stderr, "Erro: %s\n", e.what());
    return ErroDeDados;
  }
}
