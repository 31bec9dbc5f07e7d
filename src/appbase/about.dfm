object AboutBox: TAboutBox
  Left = 200
  Top = 108
  BorderStyle = bsDialog
  Caption = 'Info'
  ClientHeight = 296
  ClientWidth = 294
  Font.Charset = DEFAULT_CHARSET
  Font.Color = clWindowText
  Font.Height = -11
  Font.Name = 'MS Sans Serif'
  Font.Style = []
  Position = poScreenCenter
  OnCreate = FormCreate
  object Panel1: TPanel
    Left = 4
    Top = 2
    Width = 285
    Height = 257
    BevelInner = bvRaised
    BevelOuter = bvLowered
    ParentColor = True
    TabOrder = 0
    object Panel2: TPanel
      Left = 8
      Top = 8
      Width = 269
      Height = 241
      BevelInner = bvLowered
      BevelOuter = bvNone
      Color = 14803425
      TabOrder = 0
      object lbsytem: TLabel
        Left = 8
        Top = 44
        Width = 87
        Height = 16
        Alignment = taCenter
        Caption = 'Sound System'
        Font.Height = -13
        Font.Name = 'MS Sans Serif'
        ParentFont = False
      end
      object lbName: TLabel
        Left = 6
        Top = 8
        Width = 257
        Height = 33
        Alignment = taCenter
        AutoSize = False
        Caption = 'Orvano'
        Font.Color = clNavy
        Font.Height = -24
        Font.Name = 'Arial'
        Font.Style = [fsBold, fsItalic]
        ParentFont = False
      end
      object lbSys: TExtLabel
        Left = 100
        Top = 44
        Width = 34
        Height = 16
        Font.Height = -13
        Font.Name = 'MS Sans Serif'
        ParentFont = False
      end
      object lbVersion: TLabel
        Left = 6
        Top = 64
        Width = 257
        Height = 16
        Alignment = taCenter
        AutoSize = False
        Font.Height = -13
        Font.Name = 'MS Sans Serif'
        ParentFont = False
      end
      object Bevel1: TBevel
        Left = 6
        Top = 32
        Width = 257
        Height = 9
        Shape = bsBottomLine
      end
      object Bevel2: TBevel
        Left = 6
        Top = 80
        Width = 257
        Height = 9
        Shape = bsBottomLine
      end
      object lbPartner: TLabel
        Left = 104
        Top = 170
        Width = 61
        Height = 16
        Caption = 'Qt Project'
        Font.Height = -13
        Font.Name = 'Arial'
        Font.Style = [fsItalic]
        ParentFont = False
      end
      object ExtLabel1: TExtLabel
        Left = 58
        Top = 220
        Width = 39
        Height = 14
        Caption = 'Kontakt:'
        CaptionEnglish = 'Contact:'
        CaptionGerman = 'Kontakt:'
        Font.Height = -11
        Font.Name = 'Arial'
        ParentFont = False
      end
      object lbmail: TLabel
        Left = 102
        Top = 220
        Width = 112
        Height = 14
        Caption = 'support@orvano.example'
        Font.Color = clBlue
        Font.Height = -11
        Font.Name = 'Arial'
        Font.Style = [fsUnderline]
        ParentFont = False
      end
      object Image1: TImage
        Left = 70
        Top = 114
        Width = 119
        Height = 33
        Picture.Data = {
      89504E470D0A1A0A0000000D4948445200000078000000210403000000E0CB72
      DE00000030504C5445000000800000008000808000000080800080008080C0C0
      C0808080FF000000FF00FFFF000000FFFF00FF00FFFFFFFFFF4F132649000000
      0874524E53FFFFFFFFFFFFFF00DE83BD59000000924944415478DAC5D5510EC0
      100C0050876BE2267501E1FA936E1A2A964559653FC59B2EA35C56349733AC35
      4F58B5F2310CEB387A887E110361F8037749DE5264DEBFCBC9D9AF5884034E61
      8A539862AC18DB909EA7A76294B898EFB866B703638BCB18873C9BFA3944C648
      032DC601A3C0B4B82D567DB3E9AFD2ED30E5DED69D2AD579B62C433BABA7AE6E
      9FBE6E8C6EC90B172141341606DE4E0000000049454E44AE426082}
      end
      object ExtLabel2: TExtLabel
        Left = 70
        Top = 96
        Width = 119
        Height = 13
        Alignment = taCenter
        AutoSize = False
        Caption = 'designed && developed by'
        CaptionEnglish = 'designed && developed by'
        CaptionGerman = 'designed && developed by'
      end
      object Label2: TLabel
        Left = 76
        Top = 154
        Width = 102
        Height = 13
        Alignment = taCenter
        AutoSize = False
        Caption = 'with special thanks to'
      end
      object Label1: TLabel
        Left = 56
        Top = 190
        Width = 156
        Height = 17
        Alignment = taCenter
        AutoSize = False
        Caption = 'everyone who tested it'
        Font.Height = -13
        Font.Name = 'Arial'
        Font.Style = [fsItalic]
        ParentFont = False
      end
    end
  end
  object OKButton: TButton
    Left = 110
    Top = 266
    Width = 75
    Height = 25
    Cancel = True
    Caption = 'OK'
    Default = True
    ModalResult = 1
    TabOrder = 1
  end
end
