object ControlsTestForm: TControlsTestForm
  Left = 100
  Top = 100
  BorderStyle = bsDialog
  Caption = 'Faders and level meters'
  ClientHeight = 250
  ClientWidth = 380
  Font.Name = 'Arial'
  Font.Height = -11
  OnCreate = FormCreate
  object pnFaders: TPanel
    Left = 8
    Top = 8
    Width = 170
    Height = 150
    BevelInner = bvRaised
    BevelOuter = bvLowered
    object sld0: TSlider
      Left = 20
      Top = 24
      Height = 112
      Min = 31
      Max = 164
      Position = 31
      BtnHeight = 26
      BtnWidth = 18
      MoveRestriction = 6
    end
    object sld1: TSlider
      Left = 50
      Top = 24
      Height = 112
      Min = 31
      Max = 164
      Position = 64
      BtnHeight = 26
      BtnWidth = 18
      MoveRestriction = 6
    end
    object sld2: TSlider
      Left = 80
      Top = 24
      Height = 112
      Min = 31
      Max = 164
      Position = 98
      BtnHeight = 26
      BtnWidth = 18
      MoveRestriction = 6
    end
    object sld3: TSlider
      Left = 110
      Top = 24
      Height = 112
      Min = 31
      Max = 164
      Position = 131
      BtnHeight = 26
      BtnWidth = 18
      MoveRestriction = 6
    end
    object sld4: TSlider
      Left = 140
      Top = 24
      Height = 112
      Min = 31
      Max = 164
      Position = 164
      BtnHeight = 26
      BtnWidth = 18
      MoveRestriction = 6
    end
  end
  object pnMeters: TPanel
    Left = 186
    Top = 8
    Width = 186
    Height = 234
    BevelInner = bvRaised
    BevelOuter = bvLowered
    object mtr0: TLevelMeter
      Left = 16
      Top = 16
      Width = 12
      Height = 200
      LumiHeight = 5
    end
    object mtr1: TLevelMeter
      Left = 36
      Top = 16
      Width = 12
      Height = 200
      LumiHeight = 5
    end
    object mtr2: TLevelMeter
      Left = 56
      Top = 16
      Width = 12
      Height = 200
      LumiHeight = 5
    end
    object mtr3: TLevelMeter
      Left = 76
      Top = 16
      Width = 12
      Height = 200
      LumiHeight = 5
    end
    object mtr4: TLevelMeter
      Left = 96
      Top = 16
      Width = 12
      Height = 200
      LumiHeight = 5
    end
    object mtr5: TLevelMeter
      Left = 116
      Top = 16
      Width = 12
      Height = 200
      LumiHeight = 5
    end
    object mtr6: TLevelMeter
      Left = 136
      Top = 16
      Width = 12
      Height = 200
      LumiHeight = 5
    end
    object mtr7: TLevelMeter
      Left = 156
      Top = 16
      Width = 12
      Height = 200
      LumiHeight = 5
    end
  end
  object lbFaders: TLabel
    Left = 10
    Top = 166
    Width = 166
    Height = 76
    AutoSize = False
    WordWrap = True
    Caption = 'Faders at 31, 64, 98, 131 and 164 (Min 31, Max 164). Meters from silence to full scale; the last two fell from full scale and hold their peak.'
  end
end
