// The system's own words (engine, Qt, file system, data-set layer) shown with their cause in Portuguese.
#include <gtest/gtest.h>

#include "errors/ExceptionHandler.h"
#include "errors/Explicacao.h"
#include "platform/core/Outcomes.h"
#include "platform/dataset/DataSetError.h"
#include "platform/db/DbError.h"
#include "reports/FiltroDespesa.h"

namespace {

// Each row pairs a raw system text with the Portuguese cause that `erros::explica` must put in
// front of it. The same call also has to keep the raw text at the end in the "(mensagem do
// sistema: …)" form, and it must leave its own output unchanged when given it again.
TEST(Explicacao, EverySystemTextThatReachesUsersGetsItsCause) {
  struct Caso {
    const char* texto;
    const char* causa;
  };
  // Different texts can share one cause: the two connection read/write texts and "connection
  // shutdown" all become the dropped-connection cause.
  const Caso casos[] = {
      {"Record not found or changed by another user",
       "O registro foi alterado ou excluído por outro usuário depois de ser lido"},
      {"Operation violates CHECK constraint CK_CONTA on view or table RECDIS - At trigger 'CHECK_2'",
       "O valor informado não é aceito pela base de dados (regra CK_CONTA da tabela RECDIS)"},
      {"Error reading data from the connection.", "A conexão com a base de dados caiu"},
      {"Error writing data to the connection.", "A conexão com a base de dados caiu"},
      {"connection shutdown", "A conexão com a base de dados caiu"},
      {"'abc' is not a valid integer value", "\"abc\" não é um número inteiro"},
      {"'1,5x' is not a valid floating point value", "\"1,5x\" não é um número"},
      {"'31/02/2018' is not a valid date", "\"31/02/2018\" não é uma data válida"},
      {"cdsImporta: Field 'CONTA_SIOPE' not found", "O campo CONTA_SIOPE não existe nos dados de cdsImporta"},
      {"file to open is a directory", "O caminho indicado é uma pasta, não um arquivo"},
      {"No space left on device", "Não há espaço livre no disco"},
      {"Read-only file system", "O disco ou a pasta só permite leitura"},
      {"Permission denied", "O usuário não tem permissão para usar esse arquivo ou pasta"},
      {"deadlock - update conflicts with concurrent update - concurrent transaction number is 57",
       "Outro usuário está alterando os mesmos registros"},
      {"violation of FOREIGN KEY constraint \"FK_X\" on table \"DETALHE\" - Foreign key references are present",
       "Existem registros que dependem deste"},
      {"violation of PRIMARY or UNIQUE KEY constraint \"PK_MESTRE\" on table \"MESTRE\" - Problematic key value is",
       "Já existe um registro com essa chave na tabela MESTRE"},
      {"arithmetic exception, numeric overflow, or string truncation - string right truncation - expected length 5",
       "O texto é mais longo do que o campo aceita"},
      {"operation was cancelled", "A operação foi interrompida"},
  };
  for (const Caso& c : casos) {
    // Labels every failure inside this iteration with the raw text, so a broken rule is named in
    // the test output.
    SCOPED_TRACE(c.texto);
    const QString explicado = erros::explica(c.texto);
    // Only a prefix is checked, because the explanation may go on after the cause. GravacaoTest
    // expects "; abra os dados de novo e refaça a alteração" after the stale-record cause.
    EXPECT_TRUE(explicado.startsWith(QString::fromUtf8(c.causa))) << explicado.toStdString();
    EXPECT_TRUE(explicado.endsWith("(mensagem do sistema: " + QString::fromUtf8(c.texto) + ")")) << explicado.toStdString();
    EXPECT_EQ(erros::explica(explicado), explicado);  // never twice
  }
  // A text no rule knows stays as it is; so does one that is ours already.
  EXPECT_EQ(erros::explica("Driver not loaded"), QString("Driver not loaded"));
  // Already Portuguese text, with no system wording for a rule to match, comes back unchanged.
  EXPECT_EQ(erros::explica("Não é possível criar o diretório: X"), QString("Não é possível criar o diretório: X"));
}

// What the windows show for those errors: the suite's frame of each rule, the cause in Portuguese inside.
TEST(Explicacao, TheBoxesOfTheExceptionHandlerCarryTheCause) {
  // An exception paired with text that the handler's box must contain somewhere, inside whatever
  // frame its rule adds.
  struct Caso {
    std::exception_ptr erro;
    const char* diz;
  };
  const Caso casos[] = {
      {std::make_exception_ptr(DatabaseError("Error reading data from the connection.")),
       "FALHA DE CONEXÃO. TENTE NOVAMENTE!!A conexão com a base de dados caiu"},
      {std::make_exception_ptr(DatabaseError("Operation violates CHECK constraint CK on view or table T")),
       "O seguinte erro ocorreu...\rErro:O valor informado não é aceito pela base de dados (regra CK da tabela T)"},
      {std::make_exception_ptr(ConversionError("'abc' is not a valid integer value")),
       "O seguinte Erro Ocorreu:\"abc\" não é um número inteiro"},
      {std::make_exception_ptr(DataSetError("Record not found or changed by another user")),
       "O registro foi alterado ou excluído por outro usuário"},
  };
  for (const Caso& c : casos) {
    // `descreve` turns the exception into a description and `classifica` picks the rule for it.
    // The resulting `caixa` is optional, and every case here expects one, hence the ASSERT before
    // dereferencing.
    const erros::Tratamento t = erros::classifica(erros::descreve(c.erro));
    ASSERT_TRUE(t.caixa.has_value());
    // `contains` is used because the frame is glued straight to the cause, as in "TENTE
    // NOVAMENTE!!A conexão…", and the system words follow it.
    EXPECT_TRUE(t.caixa->text.contains(QString::fromUtf8(c.diz))) << t.caixa->text.toStdString();
  }
}

// Letters typed in the expense comparative's entity and source fields: the cause, not a conversion text.
TEST(Explicacao, LettersInTheExpenseReportsCodesAreToldAsSuch) {
  // The entity code must be rejected with a ConversionError; `ADD_FAILURE` is reached only if the
  // call returned normally.
  try {
    filtrodespesa::condicaoEmpresa("abc");
    ADD_FAILURE() << "accepted";
  } catch (const ConversionError& e) {
    EXPECT_EQ(e.message(), QString("Entidade inválida: \"abc\" não é um código de entidade (informe só números)."));
  }
  filtrodespesa::Opcoes o;
  o.induso = "x1";
  try {
    // The source field is checked while the filter is built, so a non-numeric `induso` must throw
    // here.
    filtrodespesa::MontaFiltro(o, {});
    ADD_FAILURE() << "accepted";
  } catch (const ConversionError& e) {
    // Prefix only: the message goes on after the quoted value.
    EXPECT_TRUE(e.message().startsWith("Fonte (FonId.) inválida: \"x1\"")) << e.message().toStdString();
  }
}

}  // namespace
