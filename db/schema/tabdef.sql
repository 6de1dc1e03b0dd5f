-- TABDEF database TCE_PCASP.FDB: per-state accounting parameters kept in the suite's TABDEF folder.
-- Dialect 3, default character set WIN1252; text columns are VARCHAR (see the exercise schema).
--
-- read by the state rules: ESTADOS_PCASP (UF, UTILIZA_RECEITA_PADRAO, UTILIZA_DESPESA_PADRAO,
--   UTILIZA_PLANO_PADRAO): "S" when the state follows the standard (SP) layout of revenue, expense and chart.
-- read by automatic relating: CORRELACAO_RECEITA (UF, CODRE_ATUAL, CODRE_ANT): the revenue code of the
--   current classification (digits only) and the code of the previous classification it corresponds to.

CREATE TABLE ESTADOS_PCASP (
  UF VARCHAR(2) NOT NULL,
  NOME VARCHAR(30),
  UTILIZA_RECEITA_PADRAO VARCHAR(1),
  UTILIZA_DESPESA_PADRAO VARCHAR(1),
  UTILIZA_PLANO_PADRAO VARCHAR(1),
  CONSTRAINT PK_ESTADOS_PCASP PRIMARY KEY (UF)
);

CREATE TABLE CORRELACAO_RECEITA (
  UF VARCHAR(2) NOT NULL,
  CODRE_ATUAL VARCHAR(25) NOT NULL,
  CODRE_ANT VARCHAR(25) NOT NULL,
  CONSTRAINT PK_CORRELACAO_RECEITA PRIMARY KEY (UF, CODRE_ATUAL, CODRE_ANT)
);

-- States with layouts of their own answer "N" for what they do not take from the standard.
INSERT INTO ESTADOS_PCASP VALUES ('AC', 'Acre', 'S', 'S', 'S');
INSERT INTO ESTADOS_PCASP VALUES ('AL', 'Alagoas', 'S', 'S', 'S');
INSERT INTO ESTADOS_PCASP VALUES ('AM', 'Amazonas', 'S', 'S', 'S');
INSERT INTO ESTADOS_PCASP VALUES ('AP', 'Amapá', 'S', 'S', 'S');
INSERT INTO ESTADOS_PCASP VALUES ('BA', 'Bahia', 'S', 'S', 'S');
INSERT INTO ESTADOS_PCASP VALUES ('CE', 'Ceará', 'S', 'S', 'N');
INSERT INTO ESTADOS_PCASP VALUES ('DF', 'Distrito Federal', 'S', 'S', 'S');
INSERT INTO ESTADOS_PCASP VALUES ('ES', 'Espírito Santo', 'S', 'S', 'S');
INSERT INTO ESTADOS_PCASP VALUES ('GO', 'Goiás', 'S', 'S', 'S');
INSERT INTO ESTADOS_PCASP VALUES ('MA', 'Maranhão', 'S', 'S', 'S');
INSERT INTO ESTADOS_PCASP VALUES ('MG', 'Minas Gerais', 'N', 'N', 'N');
INSERT INTO ESTADOS_PCASP VALUES ('MS', 'Mato Grosso do Sul', 'S', 'S', 'S');
INSERT INTO ESTADOS_PCASP VALUES ('MT', 'Mato Grosso', 'S', 'S', 'S');
INSERT INTO ESTADOS_PCASP VALUES ('PA', 'Pará', 'S', 'S', 'S');
INSERT INTO ESTADOS_PCASP VALUES ('PB', 'Paraíba', 'S', 'S', 'S');
INSERT INTO ESTADOS_PCASP VALUES ('PE', 'Pernambuco', 'S', 'N', 'N');
INSERT INTO ESTADOS_PCASP VALUES ('PI', 'Piauí', 'S', 'S', 'S');
INSERT INTO ESTADOS_PCASP VALUES ('PR', 'Paraná', 'N', 'N', 'N');
INSERT INTO ESTADOS_PCASP VALUES ('RJ', 'Rio de Janeiro', 'S', 'S', 'S');
INSERT INTO ESTADOS_PCASP VALUES ('RN', 'Rio Grande do Norte', 'S', 'S', 'S');
INSERT INTO ESTADOS_PCASP VALUES ('RO', 'Rondônia', 'S', 'S', 'S');
INSERT INTO ESTADOS_PCASP VALUES ('RR', 'Roraima', 'S', 'S', 'S');
INSERT INTO ESTADOS_PCASP VALUES ('RS', 'Rio Grande do Sul', 'N', 'N', 'N');
INSERT INTO ESTADOS_PCASP VALUES ('SC', 'Santa Catarina', 'N', 'N', 'N');
INSERT INTO ESTADOS_PCASP VALUES ('SE', 'Sergipe', 'S', 'S', 'S');
INSERT INTO ESTADOS_PCASP VALUES ('SP', 'São Paulo', 'S', 'S', 'S');
INSERT INTO ESTADOS_PCASP VALUES ('TO', 'Tocantins', 'N', 'S', 'N');
