-- Orvalen Armazenagem: table definitions (Firebird 3, SQL dialect 3).
-- The database is created with DEFAULT CHARACTER SET ISO8859_1.
--
-- Naming: ID_ identifier, CD_ code, SG_ short code, NM_ name, DS_ description,
-- TX_ long text, QT_ quantity, VL_ value, DT_ date, DH_ date and time,
-- HO_ time, ST_/CT_/OP_ one-character flag ('S'/'N'), TP_ type, NO_/NR_ number,
-- FM_ display mask.
-- Keys are plain integers allocated by the program as "highest key plus one"
-- (the permission registry uses negative keys); the only generated key is
-- MOV_EST_ARMAZENA.ID_EST_ARMAZENA, filled by a trigger defined elsewhere.
-- Foreign keys and secondary indexes live in constraints.sql.

-- ---------------------------------------------------------------------------
-- Settings
-- ---------------------------------------------------------------------------

-- The single settings row (ID_PARAMETRO = 1). The version columns
-- SCRIPT_RODADO and VERSAO_ERP are added by the program at start when missing.
CREATE TABLE TAB_PARAMETRO (
    ID_PARAMETRO               INTEGER NOT NULL,
    NM_LOCAL_ARM               VARCHAR(20),
    NM_DIVISAO_ARM             VARCHAR(20),
    NM_SUB_DIVISAO_ARM         VARCHAR(20),
    NM_LOTE_PRODUTO            VARCHAR(20),
    NM_PADRAO_PRODUTO          VARCHAR(20),
    NM_GRUPO_PRODUTO           VARCHAR(20),
    DS_APRESENTACAO            VARCHAR(40),
    NM_CT_FABRICA              VARCHAR(15),
    NM_CT_OUTROS_2             VARCHAR(15),
    NM_CT_OUTROS_3             VARCHAR(15),
    NM_CT_OUTROS_4             VARCHAR(15),
    NM_CT_OUTROS_5             VARCHAR(15),
    NM_CT_OUTROS_6             VARCHAR(15),
    NM_CT_OUTROS_7             VARCHAR(15),
    NM_CT_OUTROS_8             VARCHAR(15),
    NM_CT_OUTROS_9             VARCHAR(15),
    FM_MASCARA_QUANTIDADE      VARCHAR(20),
    FM_MASCARA_VALOR           VARCHAR(20),
    ID_MOTIVO_SAIDA            INTEGER,
    ID_MOTIVO_ENTRADA          INTEGER,
    ID_APRES_PRODUTO           INTEGER,
    ID_EMPRESA                 INTEGER,
    NM_EMPRESA                 VARCHAR(51),
    NM_SISTEMA                 VARCHAR(40),
    LOGO_EMPRESA               BLOB SUB_TYPE BINARY,
    NO_CNPJCPF                 CHAR(14),
    ST_USAR_ENTER              CHAR(1),
    ST_CONFIRMA_SAIR           CHAR(1),
    ST_LOGIN_USUARIO_WINDOWS   CHAR(1),
    ST_PESQUISA_EXATA_PESSOA   CHAR(1),
    CONSTRAINT PK_TAB_PARAMETRO PRIMARY KEY (ID_PARAMETRO)
);

-- Numbers of the database update scripts already applied; the highest one is
-- copied into TAB_PARAMETRO.SCRIPT_RODADO when that column is created.
CREATE TABLE MOV_LOG_ATUALIZACAO (
    NO_LOG_ATUALIZACAO         INTEGER NOT NULL,
    CONSTRAINT PK_MOV_LOG_ATUALIZACAO PRIMARY KEY (NO_LOG_ATUALIZACAO)
);

-- ---------------------------------------------------------------------------
-- Users, login log and permission registry
-- ---------------------------------------------------------------------------

CREATE TABLE SIS_GR_USUARIO (
    ID_GR_USUARIO              INTEGER NOT NULL,
    NM_GR_USUARIO              VARCHAR(30) NOT NULL,
    CONSTRAINT PK_SIS_GR_USUARIO PRIMARY KEY (ID_GR_USUARIO)
);

-- DS_SENHA holds the password as plain text; the login compares it with the
-- typed text by plain string equality.
CREATE TABLE SIS_USUARIO (
    ID_USUARIO                 INTEGER NOT NULL,
    ID_GR_USUARIO              INTEGER,
    NM_USUARIO                 VARCHAR(40),
    NM_ACESSO                  VARCHAR(15),
    DS_SENHA                   VARCHAR(15),
    ST_FATURAMENTO             CHAR(1),
    ST_OPERACIONAL             CHAR(1),
    ST_COMERCIAL               CHAR(1),
    ST_ADMINISTRATIVO          CHAR(1),
    ST_FINANCEIRO              CHAR(1),
    ST_COMPRA                  CHAR(1),
    ST_OS                      CHAR(1),
    ST_RH                      CHAR(1),
    CD_PRECO1                  INTEGER,
    CD_PRECO2                  INTEGER,
    CONSTRAINT PK_SIS_USUARIO PRIMARY KEY (ID_USUARIO)
);

CREATE TABLE SIS_LOG_LOGIN (
    ID_LOG_LOGIN               INTEGER NOT NULL,
    ID_USUARIO                 INTEGER,
    ID_GR_USUARIO              INTEGER,
    NM_APLICATIVO              VARCHAR(50),
    DH_LOGIN                   TIMESTAMP,
    DH_LOGOFF                  TIMESTAMP,
    CD_IP                      VARCHAR(40),
    CONSTRAINT PK_SIS_LOG_LOGIN PRIMARY KEY (ID_LOG_LOGIN)
);

-- Screens of every application of the suite (this one is ID_APLICATIVO = 2).
-- Rows are inserted by position: keep the column order.
CREATE TABLE SIS_FORMULARIO (
    ID_FORM                    INTEGER NOT NULL,
    NM_FORM                    VARCHAR(60),
    DS_CAPTION                 VARCHAR(100),
    ID_APLICATIVO              INTEGER,
    ST_MODIFICADO              CHAR(1),
    CONSTRAINT PK_SIS_FORMULARIO PRIMARY KEY (ID_FORM)
);

-- Buttons and record-command pseudo-components of each screen.
-- Rows are inserted by position: keep the column order. NM_CLASSE holds the
-- component's class name (or the pseudo-component name again).
CREATE TABLE SIS_COMPONENTE (
    ID_COMPONENTE              INTEGER NOT NULL,
    ID_FORM                    INTEGER,
    NM_COMPONENTE              VARCHAR(60),
    NM_CLASSE                  VARCHAR(60),
    DS_CAPTION                 VARCHAR(100),
    ST_ATIVO                   CHAR(1),
    ST_MODIFICADO              CHAR(1),
    CONSTRAINT PK_SIS_COMPONENTE PRIMARY KEY (ID_COMPONENTE)
);

-- Components granted to a user group.
CREATE TABLE SIS_EVENTO_AUTORIZADO (
    ID_EVENTO_AUTORIZADO       INTEGER NOT NULL,
    ID_GR_USUARIO              INTEGER NOT NULL,
    ID_COMPONENTE              INTEGER NOT NULL,
    CONSTRAINT PK_SIS_EVENTO_AUTORIZADO PRIMARY KEY (ID_EVENTO_AUTORIZADO)
);

-- ---------------------------------------------------------------------------
-- Persons and places (maintained by the commercial module)
-- ---------------------------------------------------------------------------

CREATE TABLE TAB_ESTADO (
    SG_ESTADO                  CHAR(2) NOT NULL,
    NM_ESTADO                  VARCHAR(40),
    CONSTRAINT PK_TAB_ESTADO PRIMARY KEY (SG_ESTADO)
);

CREATE TABLE TAB_CIDADE (
    ID_CIDADE                  INTEGER NOT NULL,
    NM_CIDADE                  VARCHAR(60),
    SG_ESTADO                  CHAR(2),
    CONSTRAINT PK_TAB_CIDADE PRIMARY KEY (ID_CIDADE)
);

-- Person register: customers, suppliers, representatives, carriers, the
-- company itself. CT_ columns are the role flags ('S'/'N').
CREATE TABLE CAD_PESSOA (
    ID_PESSOA                  INTEGER NOT NULL,
    CD_PESSOA                  VARCHAR(15),
    NM_PESSOA                  VARCHAR(50),
    NM_PESQUISA                VARCHAR(40),
    NO_CNPJ_CPF                VARCHAR(14),
    CD_PRODUTOR                VARCHAR(20),
    CT_CLIENTE                 CHAR(1),
    CT_FORNECEDOR              CHAR(1),
    CT_REPRESENT               CHAR(1),
    CT_EMPRESA                 CHAR(1),
    CT_TRANSPORT               CHAR(1),
    CT_OUTROS                  CHAR(1),
    CONSTRAINT PK_CAD_PESSOA PRIMARY KEY (ID_PESSOA)
);

-- Addresses of a person; ST_FATURA = 'S' marks the billing address.
CREATE TABLE CAD_END_PESSOA (
    ID_END_PESSOA              INTEGER NOT NULL,
    ID_PESSOA                  INTEGER NOT NULL,
    NM_LOGRADOURO              VARCHAR(60),
    DS_NUMERO                  VARCHAR(10),
    DS_COMPLEMENTO             VARCHAR(40),
    NM_BAIRRO                  VARCHAR(40),
    NO_CEP                     VARCHAR(10),
    ID_CIDADE                  INTEGER,
    ST_FATURA                  CHAR(1),
    CONSTRAINT PK_CAD_END_PESSOA PRIMARY KEY (ID_END_PESSOA)
);

-- Contacts of a person; ST_CONTATO_COMERCIAL = 'S' marks the commercial contact.
CREATE TABLE CAD_CONTATO_PESSOA (
    ID_CONTATO_PESSOA          INTEGER NOT NULL,
    ID_PESSOA                  INTEGER NOT NULL,
    NM_CONTATO                 VARCHAR(40),
    NO_TELEFONE                VARCHAR(20),
    ST_CONTATO_COMERCIAL       CHAR(1),
    CONSTRAINT PK_CAD_CONTATO_PESSOA PRIMARY KEY (ID_CONTATO_PESSOA)
);

-- ---------------------------------------------------------------------------
-- Products (maintained by the commercial module)
-- ---------------------------------------------------------------------------

CREATE TABLE TAB_GRUPO_PRODUTO (
    ID_GR_PRODUTO              INTEGER NOT NULL,
    NM_GR_PRODUTO              VARCHAR(40),
    SG_GR_PRODUTO              VARCHAR(10),
    CONSTRAINT PK_TAB_GRUPO_PRODUTO PRIMARY KEY (ID_GR_PRODUTO)
);

-- ID_TIPO_ITEM_EFD = 2 marks packaging items.
CREATE TABLE TAB_TIPO_PRODUTO (
    ID_TP_PRODUTO              INTEGER NOT NULL,
    NM_TP_PRODUTO              VARCHAR(30),
    ID_TIPO_ITEM_EFD           INTEGER,
    CONSTRAINT PK_TAB_TIPO_PRODUTO PRIMARY KEY (ID_TP_PRODUTO)
);

-- Product application ("Aplicação do Produto").
CREATE TABLE TAB_ATIVIDADE (
    ID_ATIVIDADE               INTEGER NOT NULL,
    NM_ATIVIDADE               VARCHAR(40),
    CONSTRAINT PK_TAB_ATIVIDADE PRIMARY KEY (ID_ATIVIDADE)
);

CREATE TABLE TAB_CENTRO_CUSTO (
    ID_CENTRO_CUSTO            INTEGER NOT NULL,
    NM_CENTRO_CUSTO            VARCHAR(40),
    CONSTRAINT PK_TAB_CENTRO_CUSTO PRIMARY KEY (ID_CENTRO_CUSTO)
);

-- Origin of the goods (fiscal origin code).
CREATE TABLE FIX_ORIGEM_MERC (
    ID_ORIGEM_MERC             INTEGER NOT NULL,
    DS_ORIGEM_MERC             VARCHAR(100),
    CONSTRAINT PK_FIX_ORIGEM_MERC PRIMARY KEY (ID_ORIGEM_MERC)
);

-- Product register. CD_PRODUTO is the main code (unique); ID_CLASSE_ABC points
-- to list 60 of TAB_OPCAO_TABELA; CT_OUTROS_2..9 are the eight product segments.
CREATE TABLE CAD_PRODUTO (
    ID_PRODUTO                 INTEGER NOT NULL,
    CD_PRODUTO                 VARCHAR(60) NOT NULL,
    NM_PRODUTO                 VARCHAR(120),
    NM_PRODUTO_REDUZIDO        VARCHAR(29),
    DS_PRODUTO_NF              VARCHAR(100),
    ID_TP_PRODUTO              INTEGER,
    ID_GR_PRODUTO              INTEGER,
    ID_ATIVIDADE               INTEGER,
    ID_CLASSE_ABC              INTEGER,
    QT_DIAS_PROVISAO_ESTOQUE   INTEGER,
    DS_UNIDADE                 VARCHAR(6),
    ST_CONTROLAR_ESTOQUE       CHAR(1),
    ST_VENDA                   CHAR(1),
    CD_PRODUTO_FAB             VARCHAR(60),
    ID_FABRICA                 INTEGER,
    ID_CENTRO_CUSTO            INTEGER,
    ID_ORIGEM_MERC             INTEGER,
    VL_CUSTO                   NUMERIC(15,2),
    VL_VENDA                   NUMERIC(15,2),
    NO_REGISTRO                VARCHAR(30),
    NM_WEB_SITE                VARCHAR(255),
    TX_ESPECIFICACOES          BLOB SUB_TYPE TEXT,
    CT_OUTROS_2                CHAR(1),
    CT_OUTROS_3                CHAR(1),
    CT_OUTROS_4                CHAR(1),
    CT_OUTROS_5                CHAR(1),
    CT_OUTROS_6                CHAR(1),
    CT_OUTROS_7                CHAR(1),
    CT_OUTROS_8                CHAR(1),
    CT_OUTROS_9                CHAR(1),
    CONSTRAINT PK_CAD_PRODUTO PRIMARY KEY (ID_PRODUTO)
);

-- Additional codes of a product (bar codes, alternative codes). A code with an
-- owner (ID_PROPRIETARIO not null) belongs to that person only.
CREATE TABLE CAD_PRODUTO_CODIGO (
    CD_PRODUTO                 VARCHAR(60) NOT NULL,
    ID_PRODUTO                 INTEGER NOT NULL,
    ID_PROPRIETARIO            INTEGER
);

-- Accounting stock of a product, kept by the commercial module.
CREATE TABLE CAD_PRODUTO_ESTOQUE (
    ID_PRODUTO                 INTEGER NOT NULL,
    QT_ESTOQUE_ATUAL           NUMERIC(15,3),
    CONSTRAINT PK_CAD_PRODUTO_ESTOQUE PRIMARY KEY (ID_PRODUTO)
);

-- Forecast demand per product and month.
CREATE TABLE MOV_DEMANDA_PREVISTA (
    ID_PRODUTO                 INTEGER NOT NULL,
    NO_ANO                     INTEGER NOT NULL,
    NO_MES                     INTEGER NOT NULL,
    QT_DEMANDA_PREVISTA        NUMERIC(15,3),
    CONSTRAINT PK_MOV_DEMANDA_PREVISTA PRIMARY KEY (ID_PRODUTO, NO_ANO, NO_MES)
);

-- ---------------------------------------------------------------------------
-- Stock registers
-- ---------------------------------------------------------------------------

-- Generic option lists of the suite: ID_TABELA 51 = quality standards,
-- 60 = ABC classes.
CREATE TABLE TAB_OPCAO_TABELA (
    ID_OPCAO_TABELA            INTEGER NOT NULL,
    ID_TABELA                  INTEGER NOT NULL,
    CD_OPCAO_TABELA            VARCHAR(15),
    DS_OPCAO_TABELA            VARCHAR(100),
    CONSTRAINT PK_TAB_OPCAO_TABELA PRIMARY KEY (ID_OPCAO_TABELA)
);

-- Presentation (packing unit) of a product.
CREATE TABLE TAB_APRES_PRODUTO (
    ID_APRES_PRODUTO           INTEGER NOT NULL,
    SG_APRES_PRODUTO           VARCHAR(3) NOT NULL,
    DS_APRES_PRODUTO           VARCHAR(20) NOT NULL,
    CONSTRAINT PK_TAB_APRES_PRODUTO PRIMARY KEY (ID_APRES_PRODUTO)
);

-- Movement reason; TP_MOV 'E' entry, 'S' exit.
CREATE TABLE TAB_MOTIVO_MOV (
    ID_MOTIVO_MOV              INTEGER NOT NULL,
    DS_MOTIVO_MOV              VARCHAR(30) NOT NULL,
    TP_MOV                     CHAR(1) DEFAULT 'E' NOT NULL,
    CONSTRAINT PK_TAB_MOTIVO_MOV PRIMARY KEY (ID_MOTIVO_MOV)
);

-- Stock type. Identities 1 to 6 have fixed meanings (see the seed rows).
CREATE TABLE TAB_TP_ESTOQUE (
    ID_TP_ESTOQUE              INTEGER NOT NULL,
    DS_TP_ESTOQUE              VARCHAR(20) NOT NULL,
    ST_MULTI_APRES             CHAR(1) DEFAULT 'N',
    ST_MULTI_PRODUTO           CHAR(1) DEFAULT 'N',
    ST_MULTI_LOTE              CHAR(1) DEFAULT 'N',
    ST_MULTI_LOCAL             CHAR(1) DEFAULT 'N',
    ST_DISPONIVEL_VENDA        CHAR(1) DEFAULT 'N',
    CONSTRAINT PK_TAB_TP_ESTOQUE PRIMARY KEY (ID_TP_ESTOQUE)
);

-- Storage location. CD_LOCAL / CD_DIVISAO / CD_SUB_DIVISAO form the physical
-- address. Dimensions are in centimetres, the volume in cubic centimetres.
-- CD_CLASSE_ABC holds a CD_OPCAO_TABELA of list 60.
CREATE TABLE TAB_LOCAL_ARMAZENA (
    ID_LOCAL_ARMAZENA          INTEGER NOT NULL,
    SG_LOCAL_ARMAZENA          VARCHAR(10) NOT NULL,
    DS_LOCAL_ARMAZENA          VARCHAR(40) NOT NULL,
    ID_TP_ESTOQUE              INTEGER NOT NULL,
    CD_LOCAL                   VARCHAR(3),
    CD_DIVISAO                 VARCHAR(3),
    CD_SUB_DIVISAO             VARCHAR(3),
    ID_RESPONSAVEL             INTEGER NOT NULL,
    VL_COMPRIMENTO             NUMERIC(9,1),
    VL_LARGURA                 NUMERIC(9,1),
    VL_ALTURA                  NUMERIC(9,1),
    VL_VOLUME_MAX              NUMERIC(18,1),
    CD_CLASSE_ABC              CHAR(1),
    CONSTRAINT PK_TAB_LOCAL_ARMAZENA PRIMARY KEY (ID_LOCAL_ARMAZENA)
);

-- ---------------------------------------------------------------------------
-- Stock documents and balances
-- ---------------------------------------------------------------------------

-- Stock movement document header. Entry or exit follows from the reason's
-- TP_MOV. A transfer writes two headers with the same TP_DOCUMENTO and
-- NO_DOCUMENTO, so that pair is not unique. ID_NF_COMERCIO links the header to
-- the commercial document that produced it (TP_NF_COMERCIO = 3: exit written
-- by order item counting). On exits DT_REFERENCIA is the remittance date.
CREATE TABLE MOV_ARMAZENA (
    ID_ARMAZENA                INTEGER NOT NULL,
    TP_DOCUMENTO               VARCHAR(3),
    NO_DOCUMENTO               INTEGER NOT NULL,
    ID_MOTIVO                  INTEGER NOT NULL,
    DT_MOVIMENTO               DATE NOT NULL,
    ID_CLI_FOR                 INTEGER NOT NULL,
    NO_REFERENCIA              VARCHAR(30),
    DT_REFERENCIA              DATE,
    ID_VENDEDOR                INTEGER,
    TX_OBSERVACAO              BLOB SUB_TYPE TEXT,
    ID_NF_COMERCIO             INTEGER,
    TP_NF_COMERCIO             INTEGER,
    CONSTRAINT PK_MOV_ARMAZENA PRIMARY KEY (ID_ARMAZENA)
);

-- Movement line. QT_ARMAZENA_PRO is never negative; VL_FATOR_MOV is +1 (entry)
-- or -1 (exit). ID_PADRAO_QUALIDADE is a list-51 option of TAB_OPCAO_TABELA,
-- -9 when no standard was given, or empty.
CREATE TABLE MOV_ARMAZENA_PRO (
    ID_ARMAZENA_PRO            INTEGER NOT NULL,
    ID_ARMAZENA                INTEGER NOT NULL,
    ID_PRODUTO                 INTEGER NOT NULL,
    ID_APRES_PRODUTO           INTEGER NOT NULL,
    ID_LOCAL_ARMAZENA          INTEGER NOT NULL,
    QT_ARMAZENA_PRO            NUMERIC(9,3) NOT NULL,
    VL_FATOR_MOV               INTEGER NOT NULL,
    NO_LOTE                    VARCHAR(20),
    ID_PADRAO_QUALIDADE        INTEGER,
    CONSTRAINT PK_MOV_ARMAZENA_PRO PRIMARY KEY (ID_ARMAZENA_PRO)
);

-- Current physical balance per product, presentation, location, lot and
-- quality standard. Kept in step with the lines by triggers and rebuilt by the
-- recalculation; the five values are deliberately not unique (an empty and a
-- null lot may both be rebuilt as null). ID_EST_ARMAZENA comes from a generator.
CREATE TABLE MOV_EST_ARMAZENA (
    ID_EST_ARMAZENA            INTEGER NOT NULL,
    ID_PRODUTO                 INTEGER,
    ID_APRES_PRODUTO           INTEGER,
    ID_LOCAL_ARMAZENA          INTEGER,
    NO_LOTE                    VARCHAR(20),
    ID_PADRAO_QUALIDADE        INTEGER,
    QT_EST_ARMAZENA            NUMERIC(9,3),
    DT_LOTE                    DATE,
    CONSTRAINT PK_MOV_EST_ARMAZENA PRIMARY KEY (ID_EST_ARMAZENA)
);

-- ---------------------------------------------------------------------------
-- Commercial documents (owned by the commercial module)
-- ---------------------------------------------------------------------------

-- Order / invoice phases. Negative identities are fixed phases of the
-- shipping flow (see the seed rows).
CREATE TABLE FIX_SITUACAO_ORCAMENTO (
    ID_SITUACAO_ORCAMENTO      INTEGER NOT NULL,
    DS_SITUACAO_ORCAMENTO      VARCHAR(50),
    ST_LIBERADO_COMERCIAL      CHAR(1),
    CONSTRAINT PK_FIX_SITUACAO_ORCAMENTO PRIMARY KEY (ID_SITUACAO_ORCAMENTO)
);

CREATE TABLE TAB_CLASSE_OPERACAO (
    ID_CLASSE_OPERACAO         INTEGER NOT NULL,
    DS_CLASSE_OPERACAO         VARCHAR(40),
    CONSTRAINT PK_TAB_CLASSE_OPERACAO PRIMARY KEY (ID_CLASSE_OPERACAO)
);

-- Nature of operation; ST_COMPRA = 'S' marks purchases.
CREATE TABLE TAB_NAT_OPERACAO (
    ID_NAT_OPERACAO            INTEGER NOT NULL,
    NM_NATUREZA_INTERNO        VARCHAR(60),
    ID_CLASSE_OPERACAO         INTEGER,
    ST_COMPRA                  CHAR(1),
    CONSTRAINT PK_TAB_NAT_OPERACAO PRIMARY KEY (ID_NAT_OPERACAO)
);

-- Commercial document header (orders, invoices).
-- ID_ST_NF: 3 printed, 5 archived. ID_TP_MOV_ESTOQUE: 1 entry, 2 exit,
-- 4 exit still pending. ID_LOCAL_ARMAZENA: separation location of an order.
-- DS_NOSSO_PEDIDO: "<TP_DOCUMENTO> <NO_DOCUMENTO>" of the matching stock document.
CREATE TABLE MOV_NF_COMERCIO (
    ID_NF_COMERCIO             INTEGER NOT NULL,
    DS_SERIE_NF                VARCHAR(3),
    NR_NOTA_FISCAL             INTEGER,
    DT_EMISSAO                 DATE,
    DT_SAIDA_ENTRADA           DATE,
    ID_ST_NF                   INTEGER,
    ID_TP_MOV_ESTOQUE          INTEGER,
    ID_NAT_OPERACAO            INTEGER,
    ID_SITUACAO_ORCAMENTO      INTEGER,
    ID_LOCAL_ARMAZENA          INTEGER,
    DS_LOCAL_COMPLEMENTAR      VARCHAR(100),
    ID_DESTINATARIO_REMETENTE  INTEGER,
    ID_END_ENTREGA             INTEGER,
    ID_EMPRESA                 INTEGER,
    ID_TRANSPORTADORA          INTEGER,
    DS_NUMERO                  VARCHAR(10),
    NO_VOLUMES                 INTEGER,
    DS_PEDIDO_CLIENTE          VARCHAR(30),
    DS_NOSSO_PEDIDO            VARCHAR(30),
    VL_TOTAL_NF                NUMERIC(15,2),
    CONSTRAINT PK_MOV_NF_COMERCIO PRIMARY KEY (ID_NF_COMERCIO)
);

-- Commercial document lines. QT_CONTAGEM_CONFERENCIA accumulates the quantity
-- counted during order item counting.
CREATE TABLE MOV_NF_COMERCIO_ITEM (
    ID_NF_COMERCIO_ITEM        INTEGER NOT NULL,
    ID_NF_COMERCIO             INTEGER NOT NULL,
    ID_PRODUTO                 INTEGER,
    NM_PRODUTO                 VARCHAR(100),
    QT_PRODUTO                 NUMERIC(15,3),
    QT_CONTAGEM_CONFERENCIA    NUMERIC(15,3) DEFAULT 0,
    VL_TOTAL                   NUMERIC(15,2),
    CONSTRAINT PK_MOV_NF_COMERCIO_ITEM PRIMARY KEY (ID_NF_COMERCIO_ITEM)
);

-- Phase to set when an event (ID_EVENTO_FASE, e.g. -151 packaging remittance
-- printed) happens to a document of a nature of operation; 0 = no change.
CREATE TABLE MOV_ATUALIZACAO_FASE_DOC (
    ID_NAT_OPERACAO            INTEGER,
    ID_EVENTO_FASE             INTEGER,
    ID_SITUACAO_ORCAMENTO      INTEGER
);

-- Control log of the suite. ID_LOG_EVENTO 13 = phase change of the document
-- ID_LOG_REGISTRO to phase ID_NOVO_CONTEUDO.
CREATE TABLE MOV_LOG_CONTROLE (
    ID_LOG_EVENTO              INTEGER,
    DH_LOG_EVENTO              TIMESTAMP,
    ID_LOG_USUARIO             INTEGER,
    ID_LOG_REGISTRO            INTEGER,
    DS_LOG_OBSERVACAO          VARCHAR(255),
    ID_NOVO_CONTEUDO           INTEGER
);

-- Collection situation of a payment.
CREATE TABLE TAB_SITUACAO_COBRANCA (
    ID_SITUACAO_COBRANCA       INTEGER NOT NULL,
    DS_SITUACAO_COBRANCA       VARCHAR(40),
    ST_LIBERADO_FINANCEIRO     CHAR(1),
    CONSTRAINT PK_TAB_SITUACAO_COBRANCA PRIMARY KEY (ID_SITUACAO_COBRANCA)
);

-- Payments of a commercial document.
CREATE TABLE MOV_FINANCEIRO (
    ID_FINANCEIRO              INTEGER NOT NULL,
    ID_NF_COMERCIO             INTEGER,
    ID_SITUACAO_COBRANCA       INTEGER,
    CONSTRAINT PK_MOV_FINANCEIRO PRIMARY KEY (ID_FINANCEIRO)
);

-- ---------------------------------------------------------------------------
-- Shipping
-- ---------------------------------------------------------------------------

-- Transport modality with its tracking-number range
-- (tracking code = CD_PREFIXO + 8 digits + check digit + CD_SUFIXO).
CREATE TABLE TAB_MODALIDADE_TRANSPORTE (
    ID_MODALIDADE_TRANSPORTE   INTEGER NOT NULL,
    NM_MODALIDADE              VARCHAR(30),
    CD_PREFIXO                 VARCHAR(2),
    NO_PROXIMO_NUMERO          INTEGER,
    CD_SUFIXO                  VARCHAR(2),
    NO_MAXIMO                  INTEGER,
    ID_TRANSPORTADOR           INTEGER,
    CONSTRAINT PK_TAB_MODALIDADE_TRANSPORTE PRIMARY KEY (ID_MODALIDADE_TRANSPORTE)
);

-- Shipment batch handed to a carrier's collector (NO_CPF: 11 digits).
CREATE TABLE MOV_EXPEDICAO (
    ID_EXPEDICAO               INTEGER NOT NULL,
    DH_EXPEDICAO               TIMESTAMP NOT NULL,
    NM_RESPONSAVEL_COLETA      VARCHAR(40) NOT NULL,
    NO_CPF                     VARCHAR(11) NOT NULL,
    CONSTRAINT PK_MOV_EXPEDICAO PRIMARY KEY (ID_EXPEDICAO)
);

-- One labelled volume of an order. ST_CANCELADA = 'S' once a later labelling
-- of the same order replaced it; ID_EXPEDICAO is null until the volume is
-- scanned into a batch.
CREATE TABLE MOV_NF_EXPEDICAO (
    ID_NF_EXPEDICAO            INTEGER NOT NULL,
    ID_NF_COMERCIO             INTEGER NOT NULL,
    CD_RASTREAMENTO            VARCHAR(13),
    NO_VOLUME                  INTEGER,
    ID_MODALIDADE_TRANSPORTE   INTEGER,
    ST_AR                      CHAR(1),
    QT_VOLUME                  INTEGER,
    DS_NUMERO_NF               VARCHAR(10),
    DT_IMPRESSAO               DATE,
    ST_CANCELADA               CHAR(1) DEFAULT 'N',
    ID_EXPEDICAO               INTEGER,
    CONSTRAINT PK_MOV_NF_EXPEDICAO PRIMARY KEY (ID_NF_EXPEDICAO)
);

-- ---------------------------------------------------------------------------
-- Returnable packaging
-- ---------------------------------------------------------------------------

-- Packaging remittance. ID_VENDEDOR is the recipient (customer or
-- representative); ID_TP_EMBALAGEM is the packaging article (a CAD_PRODUTO of a
-- packaging product type); OP_RETORNO = 'S' when it is to come back.
CREATE TABLE MOV_EMBALAGEM (
    ID_EMBALAGEM               INTEGER NOT NULL,
    DT_REMESSA                 DATE NOT NULL,
    ID_VENDEDOR                INTEGER NOT NULL,
    ID_TP_EMBALAGEM            INTEGER NOT NULL,
    NO_EMBALAGEM               VARCHAR(30) NOT NULL,
    OP_RETORNO                 CHAR(1) DEFAULT 'N' NOT NULL,
    DT_RETORNO                 DATE,
    DT_PREVISTA_RETORNO        DATE,
    ID_TP_PRODUTO              INTEGER,
    NO_LACRE                   VARCHAR(30),
    TX_OBSERVACAO              BLOB SUB_TYPE TEXT,
    CONSTRAINT PK_MOV_EMBALAGEM PRIMARY KEY (ID_EMBALAGEM)
);

-- Products in a remittance's compartments (CD_SUBDIVISAO). DS_SERIE and
-- NO_PEDIDO name the stock exit document (MOV_ARMAZENA.TP_DOCUMENTO and
-- NO_DOCUMENTO) the goods left with.
CREATE TABLE MOV_EMBALAGEM_PRODUTO (
    ID_EMBALAGEM_PRODUTO       INTEGER NOT NULL,
    ID_EMBALAGEM               INTEGER NOT NULL,
    CD_SUBDIVISAO              VARCHAR(3) NOT NULL,
    ID_PRODUTO                 INTEGER NOT NULL,
    ID_APRES_PRODUTO           INTEGER NOT NULL,
    QT_PRODUTO                 NUMERIC(9,3) NOT NULL,
    DS_SERIE                   VARCHAR(3) NOT NULL,
    NO_PEDIDO                  INTEGER NOT NULL,
    NO_LOTE                    VARCHAR(20),
    CONSTRAINT PK_MOV_EMBALAGEM_PRODUTO PRIMARY KEY (ID_EMBALAGEM_PRODUTO)
);

-- ---------------------------------------------------------------------------
-- Internal mail and task agenda (shared by the suite)
-- ---------------------------------------------------------------------------

-- Internal message between two users; DT_RECEB / HO_RECEB stay null until read.
CREATE TABLE SIS_COMUNICACAO (
    ID_COMUNICACAO             INTEGER NOT NULL,
    DT_COMUNICACAO             DATE NOT NULL,
    HO_COMUNICACAO             TIME NOT NULL,
    ID_REMETENTE               INTEGER NOT NULL,
    ID_DESTINATARIO            INTEGER NOT NULL,
    DS_ASSUNTO                 VARCHAR(50) NOT NULL,
    DS_COMUNICACAO             BLOB SUB_TYPE TEXT,
    DT_RECEB                   DATE,
    HO_RECEB                   TIME,
    CONSTRAINT PK_SIS_COMUNICACAO PRIMARY KEY (ID_COMUNICACAO)
);

-- Shared task. ID_USUARIO_AVISO null (or 0) addresses every user of the
-- departments flagged 'S'. A task is open while DH_CONCLUSAO is null.
CREATE TABLE TAB_TAREFA (
    ID_TAREFA                  INTEGER NOT NULL,
    ID_USUARIO_CRIACAO         INTEGER,
    DH_CRIACAO                 TIMESTAMP,
    DS_TAREFA                  VARCHAR(50) NOT NULL,
    TX_DETALHE                 BLOB SUB_TYPE TEXT,
    ID_PESSOA                  INTEGER,
    ID_NF_COMERCIO             INTEGER,
    ST_COMERCIAL               CHAR(1),
    ST_OPERACIONAL             CHAR(1),
    ST_ADMINISTRATIVO          CHAR(1),
    ST_FINANCEIRO              CHAR(1),
    ST_COMPRAS                 CHAR(1),
    ID_USUARIO_AVISO           INTEGER,
    DT_AVISO                   DATE,
    DH_INICIO                  TIMESTAMP,
    ID_USUARIO_INICIO          INTEGER,
    DH_CONCLUSAO               TIMESTAMP,
    ID_USUARIO_CONCLUSAO       INTEGER,
    CONSTRAINT PK_TAB_TAREFA PRIMARY KEY (ID_TAREFA)
);
