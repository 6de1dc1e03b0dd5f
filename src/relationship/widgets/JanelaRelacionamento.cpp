/*
 * Runs FormShow once on the first showing and routes every reject through the subclass's close
 * question. Export and import pick a file, through the injected chooser when one is set, then
 * refresh the screen.
 */
#include "relationship/widgets/JanelaRelacionamento.h"

#include <QFile>

#include "platform/ui/OutputChoice.h"
#include "relationship/ArquivoRelacionamento.h"

void JanelaRelacionamento::showEvent(QShowEvent* event) {
  QDialog::showEvent(event);
  // Later showings, after a hide, do not read the relationship again.
  if (mostrado_) return;
  mostrado_ = true;
  FormShow();
}

void JanelaRelacionamento::reject() {
  // While fecha() runs, the close it triggers arrives here and must close at once. Otherwise it
  // would ask the question again.
  if (fechamento_.emCurso()) {
    QDialog::reject();
    return;
  }
  fechaComPergunta();
}

QString JanelaRelacionamento::escolheArquivo(bool salvar) {
  if (escolheArquivo_) return escolheArquivo_(salvar);
  return barra_relacionamento::escolheArquivo(this, salvar);
}

void JanelaRelacionamento::exportaArquivo(const std::function<void(const QString& arquivo)>& exporta) {
  // A name the output guard refuses (a folder, a file of the installation) is asked again.
  const QString arquivo = ui::chooseOutputFile([this](const QString&) { return escolheArquivo(true); }, {},
                                               arquivo_relacionamento::nomeExportacao);
  if (arquivo.isEmpty()) return;
  exporta(arquivo);
  atualizaTela();
}

void JanelaRelacionamento::importaArquivo(const std::function<void(const QString& arquivo)>& importa) {
  const QString escolhido = escolheArquivo(false);
  // A cancel, or a name of no existing file, imports nothing and skips the refresh.
  if (escolhido.isEmpty() || !QFile::exists(escolhido)) return;
  importa(escolhido);
  atualizaTela();
}
