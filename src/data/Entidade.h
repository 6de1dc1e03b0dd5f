#pragma once
#include <QHash>
#include <QString>
#include <QStringList>

class Tdm;

// Names, addresses and signatories of the entities, with the suite's precedence: officials registered
// by period and organ unit, then per entity, then once for the whole municipality.
namespace entidade {

// Why an entity code a person typed names no entity: "Entidade Contábil inválida: …" for anything but
// digits within the range of the column, "Entidade Contábil não encontrada: …" for a code TABEMPRESA does
// not hold. Empty when it names a registered entity, and for an empty code (every entity). The code goes
// into queries only once this accepts it.
QString recusa(const Tdm& dm, const QString& empresa);

// What the label beside an entity code shows when the code names no entity.
inline const QString kNaoEncontrada = QStringLiteral("não encontrada");

// "NOME", "ENDERECO" or "CNPJ" of the entity; empty for any other field.
QString Retorna_Entidade(Tdm& dm, const QString& Campo, const QString& Entidade);

// Name, position or CPF ("NOME", "CARGO", "CPF") of the official of role `Cargo` ("AUTORIDADE",
// "CONTADOR", "TESOUREIRO", "FINANCAS", "ADMIN1".."ADMIN3"). `Data` is dd/mm/yyyy or blank; `Entidade` 0
// means the municipality's default entity.
QString Retorna_Cargo(Tdm& dm, const QString& Cargo, const QString& Campo, int Entidade, const QString& Data,
                      const QString& CODLO);

// Name, position or CPF of the expense authorizer.
QString Retorna_Autorizador(Tdm& dm, const QString& Campo, const QString& Data, const QString& CODLO, int Entidade,
                            double Valor, const QString& Tipo_Operacao);

// Every official for which `fields` has a field (names compared without regard to case): field name as
// given -> value. `empresa` that is not a number raises ConversionError.
QHash<QString, QString> Cargos_Entidades(Tdm& dm, const QString& empresa, const QString& Data, const QString& CODLO,
                                         double Valor, const QStringList& fields);

// SQL condition true for revenue records (RECDIS.CODRE) that are not deduction accounts in the state.
QString RETORNA_FILTROCONTAS_RE(const QString& ESTADO);
// SQL condition true for records (D.CODRE_REF) that are deduction accounts in the state.
QString RETORNA_FILTROCONTAS_REF(const QString& ESTADO);

}  // namespace entidade
