/*
 * Stands in for the generation window: the generator reads the choices through control names and
 * reports progress through status lines and gauges. Status lines are kept in linhas_, and each is
 * printed once its image leaves 2. On a terminal, one progress line with both percentages and the
 * latest caption is redrawn in place with a carriage return and an erase-line escape.
 */
#include "cli/TelaLinhaDeComando.h"

#include <unistd.h>

#include <cstdio>

// Decided once from stderr: with stderr sent to a file, only the finished lines are written.
TelaLinhaDeComando::TelaLinhaDeComando() : terminal_(isatty(fileno(stderr)) != 0) {}

QStringList TelaLinhaDeComando::itensReferencia() {
  return {QStringLiteral("1º Bimestre (Janeiro -  Fevereiro)"), QStringLiteral("2º Bimestre (Março - Abril)"),
          QStringLiteral("3º Bimestre (Maio - Junho)"),         QStringLiteral("4º Bimestre (Julho - Agosto)"),
          QStringLiteral("5º Bimestre (Setembro - Outubro)"),   QStringLiteral("6º Bimestre (Novembro - Dezembro)")};
}

QString TelaLinhaDeComando::PEGA_TEXTO(const QString& controle) const {
  if (controle == "edCaminho") return caminho;
  if (controle == "edEmpresa") return empresa;
  if (controle == "cboReferencia")
    return bimestre >= 1 && bimestre <= 6 ? itensReferencia().at(bimestre - 1) : QStringLiteral(" <Escolha o Mês>");
  return {};
}

int TelaLinhaDeComando::PEGA_INDEX(const QString&) const { return bimestre >= 1 && bimestre <= 6 ? bimestre - 1 : -1; }

bool TelaLinhaDeComando::MARCADO(const QString& controle) const {
  if (controle == "chReceitas") return receitas || imprimir;
  if (controle == "chDespesas") return despesas || imprimir;
  if (controle == "chImprimir") return imprimir;
  return false;
}

int TelaLinhaDeComando::statusAdiciona(const QString& caption, int imagem) {
  linhas_.append({caption, imagem, -1});
  if (terminal_) desenhaProgresso();
  return static_cast<int>(linhas_.size()) - 1;
}

void TelaLinhaDeComando::statusImagem(int linha, int imagem) {
  if (linha < 0 || linha >= linhas_.size()) return;
  linhas_[linha].imagem = imagem;
  // 2 is the image a line starts with; any other image prints it as finished.
  if (imagem != 2) imprimeLinha(linhas_[linha]);
}

void TelaLinhaDeComando::statusConclui(int linha, int ocorrencia, const QString&) {
  // Only stored: the count shows only if this comes before the statusImagem call that prints the
  // line.
  if (linha >= 0 && linha < linhas_.size()) linhas_[linha].ocorrencia = ocorrencia;
}

void TelaLinhaDeComando::imprimeLinha(const Linha& linha) {
  // Erases the progress line so the finished line takes its place.
  if (terminal_) std::fputs("\r\033[K", stderr);
  if (linha.imagem == 3)
    std::fprintf(stderr, "  [ ] %s: Nenhuma Informação Encontrada\n", qUtf8Printable(linha.caption));
  else if (linha.imagem == 0)  // a warning: what the file leaves out
    std::fprintf(stderr, "  [!] %s\n", qUtf8Printable(linha.caption));
  else
    std::fprintf(stderr, "  [v] %s: %d\n", qUtf8Printable(linha.caption), linha.ocorrencia < 0 ? 0 : linha.ocorrencia);
  std::fflush(stderr);
}

void TelaLinhaDeComando::gauge(Gauge qual, int posicao, int maximo) {
  // Position 37 of 150 gives 3700 / 150 = 24; a maximum of 0 gives 0.
  const int percent = maximo > 0 ? qBound(0, posicao * 100 / maximo, 100) : 0;
  int& alvo = qual == Gauge::Parte ? parte_ : todos_;
  // An unchanged percentage skips the redraw.
  if (alvo == percent) return;
  alvo = percent;
  if (terminal_) desenhaProgresso();
}

void TelaLinhaDeComando::desenhaProgresso() {
  const QString etapa = linhas_.isEmpty() ? QString() : linhas_.last().caption;
  std::fprintf(stderr, "\r\033[K  %3d%% etapa  %3d%% total  %s", parte_, todos_, qUtf8Printable(etapa.left(60)));
  std::fflush(stderr);
}
