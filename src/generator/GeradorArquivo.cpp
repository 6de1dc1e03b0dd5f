// Writing the SIOPE file from the work documents, with the check of every code against SIOPE's list and
// the offer of the reports of codes SIOPE does not know.
#include "generator/DocumentosTrabalho.h"
#include "generator/RelatoriosGeracao.h"
#include "generator/TdmGeradorBimestral.h"
#include "platform/ui/UserInterface.h"

namespace {

const QString kFalhaEscrita = QStringLiteral(
    "Não foi possivel inserir registro no arquivo de importação \"SIOPE\".\r\nSe o aplicativo do \"SIOPE\" estiver "
    "em execução feche-o e tente novamente!");

}  // namespace

bool TdmGeradorBimestral::escreveReceitas() {
  I = 0;
  STATUS_ARQUIVO(QStringLiteral("Gerando o Arquivo CVS da Receita"), QStringLiteral("2"));
  STATUS_TXT = QStringLiteral("1");
  GAUGE(TTela::Gauge::Parte, 0, false, -99);

  ClientDataSet doc(QStringLiteral("cdsReceita"));
  doc.loadFromFile(documento(documentos::kReceita));
  doc.setIndexFieldNames(QStringLiteral("CODIGO"));
  ClientDataSet naoRelacionadas(QStringLiteral("cdsRecNao"));
  naoRelacionadas.loadFromFile(documento(documentos::kReceitaNaoRelacionada));

  if (doc.isEmpty()) {
    STATUS_TXT = QStringLiteral("3");
  } else {
    GAUGE(TTela::Gauge::Parte, -99, false, doc.recordCount());
    for (doc.first(); !doc.eof(); doc.next()) {
      const QString codigo = doc.value("CODIGO").toString();
      if (!QrAux1.locate(QStringLiteral("CODIGO"), codigo)) {
        const documentos::GrupoReceita grupo = documentos::grupoDaReceita(codigo);
        naoRelacionadas.appendRecord({doc.value("PREFIXO"), doc.value("EMPRESA"), doc.value("PLANILHA"), codigo,
                                      doc.value("DESCRICAO"), grupo.grupo, grupo.nome, doc.value("VALOR1"),
                                      doc.value("VALOR2"), doc.value("VALOR3")});
      }
      const QStringList campos = {doc.value("PREFIXO").toString(),
                                  doc.value("EMPRESA").toString(),
                                  doc.value("PLANILHA").toString(),
                                  ArquivoSiope::FORMATA_CODIGO(codigo),
                                  ArquivoSiope::limpaDescricao(doc.value("DESCRICAO").toString()),
                                  ArquivoSiope::formataValor(doc.value("VALOR1"), separadorDecimal_),
                                  ArquivoSiope::formataValor(doc.value("VALOR2"), separadorDecimal_),
                                  ArquivoSiope::formataValor(doc.value("VALOR3"), separadorDecimal_)};
      if (!arquivo_->escreveLinha(campos, D)) {
        arquivoIncompleto_ = true;
        ui::showMessage(kFalhaEscrita, QStringLiteral("Atenção"), ui::Icon::Information);
        return false;
      }
      ++I;
      GAUGE(TTela::Gauge::Parte, -99, true, -99);
    }
  }
  naoRelacionadas.mergeChangeLog();
  naoRelacionadas.saveToFile(documento(documentos::kReceitaNaoRelacionada), SaveOption::SkipDiskSync);
  GAUGE(TTela::Gauge::Todos, -99, true, -99);
  STATUS_ARQUIVO(QString(), STATUS_TXT);
  ofereceRelatorioReceitas(naoRelacionadas);
  return true;
}

bool TdmGeradorBimestral::escreveDespesas() {
  I = 0;
  STATUS_ARQUIVO(QStringLiteral("Gerando o Arquivo CVS da Despesa"), QStringLiteral("2"));
  STATUS_TXT = QStringLiteral("1");
  GAUGE(TTela::Gauge::Parte, 0, false, -99);

  ClientDataSet doc(QStringLiteral("cdsDespesa"));
  doc.loadFromFile(documento(documentos::kDespesa));
  doc.setIndexFieldNames(QStringLiteral("PLANILHA;SUBFUNCAO;CODIGO;TIPO"));
  ClientDataSet naoRelacionadas(QStringLiteral("cdsDepNao"));
  naoRelacionadas.loadFromFile(documento(documentos::kDespesaNaoRelacionada));

  if (doc.isEmpty()) {
    STATUS_TXT = QStringLiteral("3");
  } else {
    GAUGE(TTela::Gauge::Parte, -99, false, doc.recordCount());
    for (doc.first(); !doc.eof(); doc.next()) {
      const QString codigo = doc.value("CODIGO").toString();
      // An expense account is known only with a CHAVE beginning with "#".
      if (!QrAux1.locate(QStringLiteral("CODIGO;CHAVE"), QVariantList{codigo, QStringLiteral("#")},
                         LocateOption::PartialKey)) {
        naoRelacionadas.appendRecord({doc.value("PREFIXO"), doc.value("EMPRESA"), doc.value("PLANILHA"),
                                      doc.value("SUBFUNCAO"), codigo, doc.value("DESCRICAO"), doc.value("SUBFUNCAO"),
                                      QVariant(),
                                      QStringLiteral("DESPESAS PRÓPRIAS CUSTEADAS COM IMPOSTOS E TRANSFERÊNCIA"),
                                      doc.value("VALOR1"), doc.value("VALOR2"), doc.value("VALOR3"),
                                      doc.value("VALOR4"), doc.value("VALOR5")});
      }
      QStringList campos = {doc.value("PREFIXO").toString(), doc.value("EMPRESA").toString(),
                            doc.value("PLANILHA").toString(), ArquivoSiope::FORMATA_CODIGO(codigo),
                            ArquivoSiope::limpaDescricao(doc.value("DESCRICAO").toString())};
      for (const char* v : {"VALOR1", "VALOR2", "VALOR3", "VALOR4", "VALOR5"})
        campos << ArquivoSiope::formataValor(doc.value(QString::fromLatin1(v)), separadorDecimal_);
      if (!arquivo_->escreveLinha(campos, D)) {
        arquivoIncompleto_ = true;
        ui::showMessage(kFalhaEscrita, QStringLiteral("Atenção"), ui::Icon::Information);
        return false;
      }
      ++I;
      GAUGE(TTela::Gauge::Parte, -99, true, -99);
    }
  }
  naoRelacionadas.mergeChangeLog();
  naoRelacionadas.saveToFile(documento(documentos::kDespesaNaoRelacionada), SaveOption::SkipDiskSync);
  GAUGE(TTela::Gauge::Todos, -99, true, -99);
  STATUS_ARQUIVO(QString(), STATUS_TXT);
  ofereceRelatorioDespesas(naoRelacionadas);
  return true;
}

void TdmGeradorBimestral::ofereceRelatorioReceitas(ClientDataSet& naoRelacionadas) {
  if (naoRelacionadas.isEmpty()) return;
  naoRelacionadas.setIndexFieldNames(QStringLiteral("CODIGO"));
  if (!ui::ask(QStringLiteral("Existem Receitas Que Não Serão Importadas Automáticamente!\rEssas Receitas Terão Que "
                              "Ser Cadastradas Manualmente!\r\rDeseja Visualizar o Relatório Com Essas Receitas e "
                              "Seus Respectivos Valores?")))
    return;
  if (relatorios_)
    relatorios_->receitasNaoImportadas(naoRelacionadas,
                                       {"Previsão Atualizada " + ANO, "Receitas Realizadas " + ANO,
                                        "Receitas Orçadas " + QString::number(ANO.toInt() + 1)});
}

void TdmGeradorBimestral::ofereceRelatorioDespesas(ClientDataSet& naoRelacionadas) {
  if (naoRelacionadas.isEmpty()) return;
  naoRelacionadas.setIndexFieldNames(QStringLiteral("PLANILHA;SUBFUNCAO;CODIGO"));
  if (!ui::ask(QStringLiteral("Existem Despesas Que Não Serão Importadas Automáticamente!\rEssas Despesas Terão Que "
                              "Ser Cadastradas Manualmente!\r\rDeseja Visualizar o Relatório Com Essas Despesas e "
                              "Seus Respectivos Valores?")))
    return;
  const QString proximo = QString::number(ANO.toInt() + 1);
  if (relatorios_) relatorios_->despesasNaoImportadas(naoRelacionadas, {ANO, ANO, ANO, ANO, proximo});
}

void TdmGeradorBimestral::imprimeRelatorios() {
  // The revenue report table: the revenue document with the group of every code.
  ClientDataSet receita(QStringLiteral("cdsReceita"));
  receita.loadFromFile(documento(documentos::kReceita));
  receita.setIndexFieldNames(QStringLiteral("CODIGO"));
  ClientDataSet tabela(QStringLiteral("cdsRelReceita"));
  tabela.setFieldDefs(documentos::camposRelatorioReceita());
  tabela.createDataSet();
  for (receita.first(); !receita.eof(); receita.next()) {
    const documentos::GrupoReceita grupo = documentos::grupoDaReceita(receita.value("CODIGO").toString());
    tabela.appendRecord({receita.value("PREFIXO"), receita.value("EMPRESA"), receita.value("PLANILHA"),
                         receita.value("CODIGO"), receita.value("DESCRICAO"), grupo.grupo, grupo.nome,
                         receita.value("VALOR1"), receita.value("VALOR2"), receita.value("VALOR3")});
  }
  tabela.mergeChangeLog();
  tabela.saveToFile(documento(documentos::kRelatorioReceita), SaveOption::SkipDiskSync);
  ClientDataSet relReceita(QStringLiteral("cdsRelReceita"));
  relReceita.loadFromFile(documento(documentos::kRelatorioReceita));
  relReceita.setIndexFieldNames(QStringLiteral("CODIGO"));

  ClientDataSet relDespesa(QStringLiteral("cdsRelDespesa"));
  relDespesa.loadFromFile(documento(documentos::kDespesa));
  relDespesa.setIndexFieldNames(QStringLiteral("PLANILHA;SUBFUNCAO;CODIGO"));

  if (relReceita.isEmpty() && relDespesa.isEmpty()) {
    ui::showMessage(QStringLiteral("Não existe dados a ser impressos!"), QStringLiteral("Atenção"), ui::Icon::Warning);
    return;
  }
  const QString proximo = QString::number(ANO.toInt() + 1);
  if (!relReceita.isEmpty() && relatorios_)
    relatorios_->conferenciaReceita(relReceita, {"Previsão Realizada " + ANO, "Receitas Realizadas " + ANO,
                                                 "Receitas Orçadas " + proximo});
  if (!relDespesa.isEmpty() && relatorios_) relatorios_->conferenciaDespesa(relDespesa, {ANO, ANO, ANO, ANO, proximo});
}
