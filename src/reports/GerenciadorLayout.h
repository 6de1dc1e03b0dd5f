#pragma once
#include <QSqlDatabase>
#include <QString>
#include <optional>

#include "platform/reportengine/Report.h"
#include "reports/ArmazemLayouts.h"

// What the layout manager (TFRelatorio) does, free of widgets: each button is one operation here. Names
// are asked through the ui port's window "InputQuery" (params "caption", "prompt", "valor"; values
// "valor"), the designer through "TDesignerRelatorio" (params "relatorio", a report::Report*); messages
// and questions through the port. The window only shows the list, the preview and the file dialogs.
namespace relatorios {

// The text without , . : / * - ´ " ( ) [ ] { } |  (blanks and backslashes stay).
QString RetiraSimbolos(const QString& texto);

class GerenciadorLayout {
 public:
  GerenciadorLayout(QSqlDatabase db, const QString& formulario, const QString& arquivo, report::Report& original,
                    report::Report& relatorio);

  ArmazemLayouts& armazem() { return armazem_; }
  report::Report& relatorio() { return relatorio_; }      // the working report
  report::Report& relOriginal() { return original_; }     // the reference report
  const QString& formulario() const { return armazem_.formulario(); }
  const QString& arquivo() const { return arquivo_; }

  void PreencheRelatorios();  // reads the rows again
  // Makes the row of that key current and loads its layout into the working report; a layout that is no
  // valid template is reported and the working report keeps its layout (false then).
  bool Seleciona(int codigo);
  // The same for the one row of that name (false when none or several have it).
  bool Seleciona(const QString& nome);

  bool NovoRelatorio();   // "Incluir"
  bool Alterar();         // "Alterar": the designer on the selected layout, then asks whether to store it
  bool Excluir();
  bool Renomear();
  bool Copiar();
  // A new name (new row, copy, import, rename) must fit the column, stay on one line and be new in the
  // report; the store checks the last point again when it writes. A layout that lacks what the report's
  // program adjusts (Report::layoutRequirements) never enters the store: `NovoRelatorio` and
  // `CarregarDeArquivo` refuse it, naming what it lacks, and `Alterar` does not store it.
  // "Salvar em Arquivo": the file name proposed for the selected layout ("<name without symbols>.RTM").
  QString NomeArquivoProposto() const;
  bool SalvarEmArquivo(const QString& caminho);
  bool CarregarDeArquivo(const QString& caminho);
  bool Padrao();
  bool Original();
  void Ok();

 private:
  bool protegido(const QString& linha1, const QString& linha2);
  // A name that can be stored for a row other than `exceto`; otherwise its message.
  bool nomeAceito(const QString& nome, std::optional<int> exceto);
  std::optional<QString> perguntaNome(const QString& prompt, const QString& inicial);
  std::optional<QString> nomeNovo();  // asked until not blank; nullopt when cancelled (message shown)
  bool selecionado(bool avisa);

  ArmazemLayouts armazem_;
  QString arquivo_;
  report::Report& original_;
  report::Report& relatorio_;
};

}  // namespace relatorios
