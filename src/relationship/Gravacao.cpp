/*
 * Asks the save-before-closing question only when changes are pending. Nothing pending, or any
 * answer but Yes, lets the caller go on; Yes hands the decision to the given save.
 */
#include "relationship/Gravacao.h"

#include "platform/ui/UserInterface.h"

namespace relacionamento {

bool perguntaGravarPendentes(bool pendentes, const std::function<bool()>& salva) {
  if (!pendentes) return true;
  if (ui::showMessage(QStringLiteral("Existem Dados Sem Gravar, Deseja Gravar Antes de Fechar?"),
                      QStringLiteral("Atenção"), ui::Icon::Question, ui::Yes | ui::No, ui::Yes) != ui::Yes)
    return true;
  return salva();
}

}  // namespace relacionamento
